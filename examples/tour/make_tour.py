#!/usr/bin/env python3
"""Writes the tour's description, RUNTIME.PUB, beside this script.

The tour has ten pages in one style (a navy title band, warm paper, orange
for what can be clicked); the master page carries the band and the footer
with the navigation. Edit the pages here and run it again:

    python3 examples/tour/make_tour.py
"""
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
FONT = "DejaVu Sans"
BREAK = "\u00b6"  # a line break inside scripts and texts


def colour(hex_rgb):
    """#RRGGBB as the description's colour number (0x00BBGGRR)."""
    r, g, b = int(hex_rgb[1:3], 16), int(hex_rgb[3:5], 16), int(hex_rgb[5:7], 16)
    return r | g << 8 | b << 16


NAVY = colour("#1F3A5F")
ORANGE = colour("#E8772E")
PAPER = colour("#F4F1EA")
CARD = colour("#FFFFFF")
EDGE = colour("#D8D1C2")
INK = colour("#26323D")
MUTED = colour("#5F6B76")
FOOTER = colour("#E6DFD0")
PALE = colour("#DCE6F2")
SUN = colour("#FAC43C")

lines = []


def key(name, value):
    lines.append("%s=%s" % (name, value))


def script(*steps):
    return BREAK.join(steps)


def obj(kind, name, x, y, w, h, **keys):
    key("OBJECTTYPE", kind)
    key("NAME", name)
    for k, v in (("X", x), ("Y", y), ("W", w), ("H", h)):
        key(k, v)
    for k, v in keys.items():
        key(k.upper(), v)


def text(name, x, y, w, h, words, size=11, colour_=INK, style=0, **keys):
    """A text object without fill or frame."""
    obj(8, name, x, y, w, h, FILLPATTERN=1, LINEWIDTH=0, FONT=FONT, FONTSIZE=size,
        FONTSTYLE=style, TEXTCOLOR=colour_, TEXT=words, **keys)


def button(name, x, y, w, h, caption, action, size=10, **keys):
    obj(3, name, x, y, w, h, TEXT=caption, FONT=FONT, FONTSIZE=size, OBJACTION=action, **keys)


def card(name, x, y, w, h, fill=CARD):
    """The white panel with a thin frame that groups a page's parts."""
    obj(17, name, x, y, w, h, FILLCOLOR=fill, LINECOLOR=EDGE, LINEWIDTH=1)


def heading(name, x, y, w, words):
    text(name, x, y, w, 26, words, size=13, colour_=NAVY, style=1)


PAGES = [
    "Welcome to Tavrin",
    "Pictures and shapes",
    "Drag and drop",
    "Motion and effects",
    "Sound, timer and video",
    "Rich text",
    "Your details",
    "Web pages",
    "Flash movies",
    "Print, find and extend",
]
ENTER = script('Math "[Visits]+1" "0" "[Visits]"', 'SetVar "[PubTitle]" "Tavrin Tour - [PageTitle]"')
DETAILS = "[PubDir]tour-details.txt"


def page(name, effect=None, extra_enter=None):
    lines.append("NEWPAGE=" + name)
    key("PAGESTYLE", 0)
    key("PAGECOLOR", PAPER)
    if effect:
        key("PAGEEFFECT", effect)
        key("EFFECTSPEED", 8)
    key("PGENTERACTION", ENTER if not extra_enter else script(ENTER, extra_enter))


def header():
    key("Title", "Tavrin Tour")
    key("Author", "The Tavrin developers")
    key("PubVersion", "2.0")
    key("ScreenWidth", 800)
    key("ScreenHeight", 600)
    key("WindowStyle", 0)
    key("WindowProps", 31)
    key("ShowErrors", "Yes")
    key("AllowPageUpDn", "Yes")
    # The details saved on the form page come back at the next start; the
    # counters of this visit start afresh.
    key("StartupAction", script(
        'SetVar "[YourName]" ""', 'SetVar "[FavColour]" "Orange"', 'SetVar "[Rating]" "7"',
        'FileExists "%s" "[HaveDetails]"' % DETAILS,
        'If "[HaveDetails]" "=" "True"', 'LoadVariables "%s"' % DETAILS, 'EndIf',
        'If "[YourName]" "=" ""', 'SetVar "[Hello]" "Welcome! Tell the tour your name on the Your details page."',
        'Else', 'SetVar "[Hello]" "Welcome back, [YourName]: your details were read from the last visit."', 'EndIf',
        'SetVar "[Visits]" "0"', 'SetVar "[Placed]" "0"', 'SetVar "[SunDone]" "0"', 'SetVar "[MoonDone]" "0"',
        'SetVar "[StarDone]" "0"', 'SetVar "[GameSays]" "Drag a picture onto its name."',
        'SetVar "[StarSays]" "Click the star: only its points take the click, not its box."',
        'SetVar "[EffectName]" "Circle"', 'SetVar "[BallSays]" "The ball waits at the start."',
        'SetVar "[Chimes]" "0"', 'SetVar "[Countdown]" "10"', 'SetVar "[TimerSays]" "The timer is idle."',
        'SetVar "[VideoSays]" "Four seconds of a bouncing ball, made for the tour."',
        'SetVar "[LinkSays]" "No link clicked yet."', 'SetVar "[FormSays]" "Nothing saved in this visit yet."',
        'SetVar "[WebSays]" "The web page has not called yet."', 'SetVar "[FlashRounds]" "0"',
        'SetVar "[Greeting]" "(not called yet)"', 'SetVar "[PlugText]" "Tavrin plug-ins"',
        'SetVar "[PlugSays]" "(not run yet)"', 'SetVar "[MillStopped]" "no"'))
    key("SubroutineAction", script(
        ":BallHome", 'SetVar "[BallSays]" "Round the track and home again."', "Return"))


def menus():
    lines.append("MENUBEGIN")
    key("MENUNAME", "Tour")
    key("MENUTEXT", "&Tour")
    lines.append("MENUBEGIN")
    for name, caption, shortcut, action in (
            ("Home", "&Contents", 16456, "GotoFirstPage"),
            ("Previous", "&Previous page", 16464, "GotoPrevPage"),
            ("Next", "&Next page", 16462, "GotoNextPage"),
            ("Back", "&Back to the last page", 16450, "ReturnToPage"),
            ("Sep1", "-", None, None),
            ("Find", "&Find...", 16454, 'Find "ALL"'),
            ("Print", "P&rint this page", 24656, 'PrintPage "Current" ""'),
            ("Sep2", "-", None, None),
            ("SlideShow", "&Slide show", None, 'StartSlideShow "All" "2500" "" ""'),
            ("StopShow", "S&top the slide show", None, "StopSlideShow"),
            ("Sep3", "-", None, None),
            ("Quit", "&Quit", 16465, 'Exit "" ""')):
        key("MENUNAME", name)
        key("MENUTEXT", caption)
        if shortcut:
            key("MENUKEY", shortcut)
        if action:
            key("MENUACTION", action)
    lines.append("MENUEND")
    key("MENUNAME", "Pages")
    key("MENUTEXT", "&Pages")
    lines.append("MENUBEGIN")
    for i, title in enumerate(PAGES):
        digit = (i + 1) % 10
        key("MENUNAME", "Page%d" % (i + 1))
        key("MENUTEXT", "&%d  %s" % (digit, title))
        key("MENUKEY", 16384 + 48 + digit)  # Ctrl+1 ... Ctrl+0
        key("MENUACTION", 'GotoPage "%s"' % title)
    lines.append("MENUEND")
    key("MENUNAME", "Seen")
    key("MENUTEXT", "Pages seen: [Visits]")
    lines.append("MENUEND")


def master():
    lines.append("MASTERPAGE")
    key("PAGECOLOR", PAPER)
    obj(5, "Band", 0, 0, 800, 64, FILLCOLOR=NAVY, LINEWIDTH=0)
    obj(5, "Accent", 0, 64, 800, 4, FILLCOLOR=ORANGE, LINEWIDTH=0)
    text("PageHeading", 28, 14, 560, 40, "[PageTitle]", size=21, colour_=CARD, style=1)
    text("PageStep", 600, 24, 176, 24, "{\\rtf1\\qr Tavrin tour  \\b [PageNumber]\\b0  / [PageCount]}",
         size=11, colour_=PALE)
    obj(5, "Footer", 0, 546, 800, 54, FILLCOLOR=FOOTER, LINEWIDTH=0)
    button("PrevButton", 20, 557, 120, 32, "< Previous", "GotoPrevPage")
    button("ContentsButton", 150, 557, 110, 32, "Contents", "GotoFirstPage")
    text("Status", 275, 563, 370, 22, "{\\rtf1\\qc Page Up / Page Down, Ctrl+1 ... Ctrl+0}",
         size=10, colour_=MUTED)
    button("NextButton", 660, 557, 120, 32, "Next >", "GotoNextPage")


def welcome():
    page(PAGES[0])
    card("IntroCard", 30, 88, 740, 176)
    obj(4, "IntroPicture", 46, 104, 230, 144, FILENAME="images\\splash.png", PICTSTYLE=2, CENTERED="Yes",
        LINEWIDTH=0, FILLPATTERN=1)
    text("Intro", 296, 100, 460, 160,
         "{\\rtf1 {\\b\\fs28 One program, one publication}\\par\\sa80\\par "
         "Pages, page objects and action scripts, packed with the runtime into one executable. "
         "Each page of the tour shows a part of what the runtime can do, from pictures and "
         "drag and drop to video, web pages and Flash.}", size=11)
    text("Hello", 30, 276, 740, 24, "[Hello]", size=11, colour_=NAVY, style=2)
    heading("ContentsHeading", 30, 308, 400, "Where to go")
    for i, title in enumerate(PAGES[1:]):
        col, row = i % 3, i // 3
        button("Go%d" % (i + 2), 30 + col * 250, 342 + row * 62, 240, 48, "%d  %s" % (i + 2, title),
               'GotoPage "%s"' % title, size=11)


def pictures():
    page(PAGES[1], effect="Slide Left")
    heading("ModesHeading", 30, 80, 500, "One picture, four paint modes")
    modes = (("Normal", 0), ("Stretched", 1), ("Keeps its shape", 2), ("Tiled", 3))
    for i, (caption, mode) in enumerate(modes):
        x = 30 + i * 190
        obj(4, "Mode%d" % mode, x, 112, 170, 110, FILENAME="images\\landscape.png", PICTSTYLE=mode,
            CENTERED="Yes" if mode in (0, 2) else "No", FILLCOLOR=CARD, LINECOLOR=EDGE, LINEWIDTH=1)
        text("ModeCaption%d" % mode, x, 226, 170, 22, "{\\rtf1\\qc %s}" % caption, size=9, colour_=MUTED)
    heading("MoreHeading", 30, 262, 740, "An animated image, shapes and a hot spot")
    card("MillCard", 30, 296, 200, 236)
    obj(19, "Windmill", 82, 312, 96, 96, FILENAME="images\\windmill.gif", AUTOSTART="Yes", LINEWIDTH=0,
        OBJACTION=script('If "[MillStopped]" "=" "yes"', 'GIFPlay "Windmill" "1"', 'SetVar "[MillStopped]" "no"',
                         "Else", 'GIFStop "Windmill"', 'SetVar "[MillStopped]" "yes"', "EndIf"))
    text("MillCaption", 42, 420, 176, 100,
         "{\\rtf1\\qc An animated GIF.\\par Click the windmill to stop or start its sails.}", size=9, colour_=MUTED)
    card("ShapeCard", 246, 296, 254, 236)
    obj(6, "Ellipse", 262, 314, 100, 70, FILLCOLOR=ORANGE, LINECOLOR=NAVY, LINEWIDTH=2)
    obj(17, "Rounded", 378, 314, 106, 70, FILLCOLOR=NAVY, LINECOLOR=NAVY, LINEWIDTH=1)
    key("OBJECTTYPE", 7)
    key("NAME", "Arrow")
    for k, v in (("LINECOLOR", INK), ("LINEWIDTH", 3), ("X1", 270), ("Y1", 420), ("X2", 476), ("Y2", 400),
                 ("ENDCAPS", 512)):
        key(k, v)
    obj(5, "Dashed", 262, 440, 222, 30, FILLPATTERN=1, LINECOLOR=MUTED, LINEWIDTH=1, LINESTYLE=1)
    text("ShapeCaption", 258, 476, 230, 50,
         "{\\rtf1\\qc Ellipse, rounded box, arrow and dashed frame.}", size=9,
         colour_=MUTED)
    card("StarCard", 516, 296, 254, 236)
    corners = []
    for k in range(10):
        r = 62 if k % 2 == 0 else 26
        a = -math.pi / 2 + k * math.pi / 5
        corners.append((r * math.cos(a), r * math.sin(a)))
    left, top = min(x for x, _ in corners), min(y for _, y in corners)
    star = [round(v) for x, y in corners for v in (x - left, y - top)]
    obj(23, "Star", 584, 306, 118, 113, POINTS=",".join(str(v) for v in [10] + star), FILLCOLOR=SUN,
        LINECOLOR=ORANGE, LINEWIDTH=2,
        OBJACTION='SetVar "[StarSays]" "Hit! The click landed inside the star\'s outline."',
        OBJRACTION='SetVar "[StarSays]" "A right click on the star runs its own script."',
        OBJENTERACTION='SetObjectFill "Star" "232,119,46" "Solid" ""',
        OBJEXITACTION='SetObjectFill "Star" "250,196,60" "Solid" ""')
    text("StarCaption", 528, 436, 230, 90, "{\\rtf1\\qc A polygon hot spot.\\par [StarSays]}", size=9,
         colour_=MUTED)


def drag_and_drop():
    page(PAGES[2], effect="Slide Left")
    heading("GameHeading", 30, 80, 740, "Put each picture on its name")
    card("Tray", 30, 112, 220, 420, fill=colour("#EEF2F7"))
    text("TrayCaption", 46, 122, 190, 20, "{\\rtf1\\qc Drag from here}", size=9, colour_=MUTED)
    for name, y, _ in (("Sun", 150, "SunSlot"), ("Moon", 270, "MoonSlot"), ("Star", 390, "StarSlot")):
        slot = name + "Slot"
        obj(23, name, 100, y, 80, 80, FILENAME="images\\%s.png" % name.lower(), PICTSTYLE=1, LINEWIDTH=0, FILLPATTERN=1,
            DRAGMODE=6, DROPTARGET="SunSlot|MoonSlot|StarSlot",
            DROPACTION=script('If "[DropTarget]" "=" "%s"' % slot,
                              'SetVar "[%sDone]" "1"' % name,
                              'SetVar "[GameSays]" "Yes: that is the %s."' % name.lower(),
                              "Else",
                              'SetVar "[DropAccept]" "False"',
                              'SetVar "[GameSays]" "Not there: that place is not for the %s."' % name.lower(),
                              "EndIf",
                              'Math "[SunDone]+[MoonDone]+[StarDone]" "0" "[Placed]"',
                              'If "[Placed]" "=" "3"',
                              'SetVar "[GameSays]" "All three in place. Well done!"',
                              'PlaySoundFile "media\\chime.wav" ""', "EndIf"))
    for i, (name, label) in enumerate((("MoonSlot", "The moon"), ("StarSlot", "The star"), ("SunSlot", "The sun"))):
        y = 130 + i * 130
        text(name + "Label", 290, y + 38, 150, 30, "{\\rtf1\\qr %s}" % label, size=14, colour_=NAVY, style=1)
        obj(5, name, 460, y, 120, 110, FILLCOLOR=CARD, LINECOLOR=ORANGE, LINEWIDTH=2, LINESTYLE=1)
    card("ScoreCard", 600, 130, 170, 370)
    text("Score", 612, 150, 146, 60, "{\\rtf1\\qc\\b\\fs48 [Placed] / 3}", size=11, colour_=ORANGE)
    text("GameSays", 612, 220, 146, 150, "{\\rtf1\\qc [GameSays]}", size=10, colour_=INK)
    button("Again", 620, 440, 130, 34, "Start again", script(
        'MoveObject "Sun" "100" "150"', 'MoveObject "Moon" "100" "270"', 'MoveObject "Star" "100" "390"',
        'SetVar "[SunDone]" "0"', 'SetVar "[MoonDone]" "0"', 'SetVar "[StarDone]" "0"', 'SetVar "[Placed]" "0"',
        'SetVar "[GameSays]" "Drag a picture onto its name."'))


def motion():
    page(PAGES[3], effect="Page Turn")
    heading("EffectHeading", 30, 80, 360, "Show an object with an effect")
    card("EffectCard", 30, 112, 360, 420)
    obj(4, "Shown", 70, 130, 280, 175, FILENAME="images\\splash.png", PICTSTYLE=2, LINECOLOR=NAVY, LINEWIDTH=2)
    text("EffectLabel", 50, 326, 140, 24, "Effect:", size=11)
    obj(11, "EffectChoice", 130, 322, 200, 26, FONT=FONT, FONTSIZE=10, VARNAME="[EffectName]",
        TEXT=BREAK.join(("Circle", "Dissolve", "Blocks", "Wipe Left", "Split Vertical", "Checkerboard", "Explode")))
    button("ShowAgain", 130, 362, 200, 34, "Show it again", script(
        'HideObject "Shown" "" ""', 'ShowObject "Shown" "[EffectName]" "6"'))
    text("EffectNote", 50, 410, 320, 110,
         "{\\rtf1 The page itself came in with the Page Turn transition; every page may name one "
         "of 24 effects.}", size=9, colour_=MUTED)
    heading("PathHeading", 410, 80, 360, "Move along a path")
    card("PathCard", 410, 112, 360, 420)
    obj(23, "Track", 470, 160, 250, 220, POINTS="6,0,0,250,0,250,140,125,220,0,140,0,0", FILLPATTERN=1,
        LINECOLOR=MUTED, LINEWIDTH=2, LINESTYLE=1)
    obj(6, "Ball", 456, 146, 28, 28, FILLCOLOR=ORANGE, LINECOLOR=NAVY, LINEWIDTH=2)
    button("Ride", 500, 420, 180, 34, "Go round the track", script(
        'SetVar "[BallSays]" "On its way..."',
        'MoveObjectAlongPath "Ball" "470,160,720,160,720,300,595,380,470,300,470,160" "6" "" "BallHome"'))
    text("BallSays", 430, 470, 320, 44, "{\\rtf1\\qc [BallSays]}", size=10, colour_=MUTED)


def sound_and_video():
    page(PAGES[4], effect="Slide Left")
    heading("SoundHeading", 30, 80, 330, "A sound and a timer")
    card("SoundCard", 30, 112, 330, 420)
    button("Chime", 50, 130, 180, 36, "Play the chime", script(
        'PlaySoundFile "media\\chime.wav" ""', 'Math "[Chimes]+1" "0" "[Chimes]"'), size=11)
    text("ChimeCount", 240, 138, 110, 24, "played [Chimes]x", size=10, colour_=MUTED)
    obj(15, "Countdown", 330, 120, 10, 10, INTERVAL=1000, AUTOSTART="No", OBJACTION=script(
        'Math "[Countdown]-1" "0" "[Countdown]"', 'If "[Countdown]" "=" "0"', 'TimerStop "Countdown"',
        'SetVar "[TimerSays]" "Time is up!"', 'PlaySoundFile "media\\chime.wav" ""', "EndIf"))
    text("CountdownShown", 50, 190, 290, 120, "{\\rtf1\\qc\\b\\fs144 [Countdown]}", size=11, colour_=ORANGE)
    button("StartCountdown", 50, 330, 290, 36, "Count down from 10", script(
        'SetVar "[Countdown]" "10"', 'SetVar "[TimerSays]" "Counting down, one tick a second."',
        'TimerStart "Countdown" "1000"'), size=11)
    text("TimerSays", 50, 380, 290, 50, "{\\rtf1\\qc [TimerSays]}", size=10, colour_=MUTED)
    text("SoundNote", 50, 440, 290, 80,
         "{\\rtf1 A timer object runs its script every second; the chime is a wave file "
         "inside the publication.}", size=9, colour_=MUTED)
    heading("VideoHeading", 380, 80, 390, "A media player")
    card("VideoCard", 380, 112, 390, 420)
    obj(18, "Video", 400, 130, 350, 262, FILENAME="media\\clip.webm", SHOWCONTROLS="Yes", PICTSTYLE=2,
        FILLCOLOR=colour("#000000"), OBJDONEACTION='SetVar "[VideoSays]" "The video played to its end."',
        OBJPLAYACTION='SetVar "[VideoSays]" "Playing..."')
    button("PlayVideo", 400, 406, 170, 34, "Play", 'MediaPlayerPlay "Video"', size=11)
    button("StopVideo", 580, 406, 170, 34, "Stop", 'MediaPlayerStop "Video"', size=11)
    text("VideoSays", 400, 452, 350, 64, "{\\rtf1\\qc [VideoSays]}", size=10, colour_=MUTED)


def rich_text():
    page(PAGES[5], effect="Slide Left")
    card("TextCard", 30, 84, 440, 448)
    text("Story", 46, 96, 410, 300,
         "{\\rtf1{\\colortbl;\\red31\\green58\\blue95;\\red232\\green119\\blue46;}"
         "{\\cf1\\b\\fs30 Live fields}\\par\\sa60\\par "
         "This text is rich text with variables in it. They change as you play: "
         "you have seen {\\cf2\\b [Visits]} pages, placed {\\cf2\\b [Placed]} of 3 pictures, "
         "and the chime has played {\\cf2\\b [Chimes]} times.\\par\\par "
         "{\\cf1\\b\\fs30 Hyperlinks}\\par\\sa60\\par "
         "A link runs a script. The links below go to another page, set a variable or play a sound.}",
         size=11)
    links = (("LinkGame", "Play the drag-and-drop game", 'GotoPage "Drag and drop"'),
             ("LinkName", "Say who you are", 'SetVar "[LinkSays]" "Off to the form..."' + "\\'b6"
              + 'GotoPage "Your details"'),
             ("LinkSound", "Ring the chime", 'PlaySoundFile "media\\\\chime.wav" ""' + "\\'b6"
              + 'SetVar "[LinkSays]" "You rang: [HyperlinkClickedText]."'))
    for i, (name, words, action) in enumerate(links):
        text(name, 60, 388 + i * 32, 40 + 9 * len(words), 24,
             "{\\rtf1 \\u8594? {\\uldb %s}{\\v %s}}" % (words, action), size=11, colour_=ORANGE)
    text("LinkSays", 300, 500, 160, 24, "{\\rtf1\\qr [LinkSays]}", size=9, colour_=MUTED)
    heading("ArticleHeading", 490, 84, 280, "An article from a file")
    obj(2, "Article", 490, 116, 280, 416, FILENAME="text\\article.rtf", FONT=FONT, FONTSIZE=10,
        SCROLLBAR="Yes", WORDWRAP="Yes", FILLCOLOR=CARD, LINECOLOR=EDGE, LINEWIDTH=1)


def details():
    page(PAGES[6], effect="Slide Left")
    heading("FormHeading", 30, 80, 440, "An input form")
    card("FormCard", 30, 112, 440, 420)
    rows = (("NameLabel", "Your name"), ("ColourLabel", "Favourite colour"), ("RatingLabel", "Rate the tour"))
    for i, (name, words) in enumerate(rows):
        text(name, 50, 136 + i * 60, 150, 24, words, size=11)
    obj(9, "NameField", 210, 132, 240, 28, FONT=FONT, FONTSIZE=11, VARNAME="[YourName]", EDITLEN=40)
    obj(11, "ColourChoice", 210, 192, 240, 28, FONT=FONT, FONTSIZE=11, VARNAME="[FavColour]",
        TEXT=BREAK.join(("Orange", "Navy", "Green", "Gold")))
    obj(16, "Rating", 210, 250, 190, 30, MIN=0, MAX=10, VARNAME="[Rating]")
    text("RatingShown", 406, 254, 50, 24, "[Rating]", size=11, colour_=ORANGE, style=1)
    obj(12, "Likes", 50, 306, 400, 26, TEXT="I would show this tour to a friend", FONT=FONT, FONTSIZE=11,
        VARNAME="[Recommend]", OBJACTION=script(
            'If "[Recommend]" "=" "Checked"', 'SetVar "[RecommendText]" "and would show it to a friend"', "Else",
            'SetVar "[RecommendText]" ""', "EndIf"))
    button("Save", 50, 360, 190, 36, "Save my details", script(
        'SaveVariables "%s"' % DETAILS,
        'SetVar "[FormSays]" "Saved. The tour reads them back when it starts again."'), size=11)
    button("ReadBack", 260, 360, 190, 36, "Read them back", script(
        'ClearVariables "[YourName]|[FavColour]|[Rating]|[Recommend]"',
        'FileExists "%s" "[HaveDetails]"' % DETAILS,
        'If "[HaveDetails]" "=" "True"', 'LoadVariables "%s"' % DETAILS,
        'SetVar "[FormSays]" "Read back from the saved file."',
        "Else", 'SetVar "[FormSays]" "Nothing saved yet: save first."', "EndIf"), size=11)
    text("FormSays", 50, 412, 400, 40, "{\\rtf1\\qc [FormSays]}", size=10, colour_=MUTED)
    text("FormNote", 50, 456, 400, 70,
         "{\\rtf1 The fields are bound to variables; SaveVariables writes them to a file beside "
         "the tour, and its start-up script loads that file with LoadVariables.}", size=9, colour_=MUTED)
    heading("CardHeading", 490, 80, 280, "Your card")
    card("PreviewCard", 490, 112, 280, 420, fill=PALE)
    text("Preview", 506, 130, 250, 380,
         "{\\rtf1{\\colortbl;\\red31\\green58\\blue95;\\red232\\green119\\blue46;}"
         "\\qc{\\cf1\\b\\fs32 [YourName]}\\par\\sa120\\par "
         "likes {\\cf2\\b [FavColour]}\\par\\par rates the tour\\par{\\cf2\\b\\fs48 [Rating]}\\par out of 10\\par\\par "
         "{\\b [RecommendText]}}", size=11, colour_=INK)


def web():
    page(PAGES[7], effect="Slide Left")
    obj(14, "Web", 30, 84, 500, 448, FILENAME="web\\start.htm", FONT=FONT, FONTSIZE=10, TITLEVARNAME="[WebTitle]",
        LINECOLOR=EDGE, LINEWIDTH=1)
    heading("WebHeading", 550, 84, 220, "A web browser object")
    card("WebCard", 550, 116, 220, 416)
    text("WebNote", 562, 128, 196, 250,
         "{\\rtf1 The page on the left is an HTML file inside the publication. Its links begin with "
         "{\\b tavrin:} and run scripts, and its own script reads your name through the bridge to "
         "the publication.}", size=10, colour_=INK)
    text("WebTitleShown", 562, 380, 196, 40, "{\\rtf1 Title: {\\b [WebTitle]}}", size=9, colour_=MUTED)
    text("WebSays", 562, 420, 196, 100, "{\\rtf1 [WebSays]}", size=10, colour_=ORANGE)


def flash():
    page(PAGES[8], effect="Slide Left")
    heading("FlashHeading", 30, 80, 460, "A Flash movie, played by Ruffle")
    card("FlashCard", 30, 112, 460, 420)
    obj(22, "Chart", 50, 130, 420, 270, FILENAME="media\\chart.swf", AUTOSTART="Yes", LOOPPLAYBACK="Yes",
        FILLCOLOR=PAPER, LINEWIDTH=0, NAVCOMPACTION='SetVar "[FlashLoaded]" "yes"')
    button("FlashPauseButton", 50, 414, 130, 34, "Pause", 'FlashPause "Chart"')
    button("FlashPlayButton", 195, 414, 130, 34, "Play", 'FlashPlay "Chart" "Loop"')
    button("FlashRewindButton", 340, 414, 130, 34, "Rewind", 'FlashRewind "Chart"')
    text("FlashRounds", 50, 462, 420, 50,
         "{\\rtf1\\qc At its last frame the movie sends a command that counts: {\\b [FlashRounds]} rounds.}",
         size=10, colour_=MUTED)
    card("FallbackCard", 510, 112, 260, 420, fill=PALE)
    text("FallbackNote", 524, 128, 232, 390,
         "{\\rtf1{\\b Without a Flash player}\\par\\sa80\\par The movie is drawn frame by frame from the "
         "publication's own SWF file by Ruffle, in the web engine. Where the player is not installed, "
         "the object shows \\ldblquote Requires Flash Player\\rdblquote  in its place and the rest of the "
         "page plays on.\\par\\par The movie was written for the tour by make_media.py.}", size=10,
         colour_=INK)


def extend():
    page(PAGES[9], effect="Slide Left")
    boxes = (("PrintCard", 30, 84, "Print this page"), ("FindCard", 410, 84, "Find"),
             ("CallCard", 30, 312, "A function file"), ("PluginCard", 410, 312, "A plug-in action"))
    for name, x, y, title in boxes:
        card(name, x, y, 360, 216)
        heading(name + "Heading", x + 16, y + 12, 320, title)
    text("PrintNote", 46, 122, 330, 70,
         "{\\rtf1 Prints the page as it is shown. With no printer set up, the print dialog "
         "offers to print into a PDF file.}", size=10, colour_=INK)
    button("PrintButton", 46, 232, 200, 36, "Print this page", 'PrintPage "Current" ""', size=11)
    text("FindNote", 426, 122, 330, 70,
         "{\\rtf1 Searches the text of every page and shows where it is found. Try "
         "\\ldblquote windmill\\rdblquote . Also in the Tour menu (Ctrl+F).}", size=10, colour_=INK)
    button("FindButton", 426, 232, 200, 36, "Find...", 'Find "ALL"', size=11)
    text("CallNote", 46, 350, 330, 60,
         "{\\rtf1 Call runs Greet.tvf, a function file inside the publication, with your name.}",
         size=10, colour_=INK)
    button("CallButton", 46, 412, 200, 36, "Call Greet.tvf",
           'Call "[Embedded]Greet.tvf" "[YourName]" "[Greeting]"', size=11)
    text("Greeting", 46, 460, 330, 50, "[Greeting]", size=10, colour_=ORANGE)
    text("PluginNote", 426, 350, 330, 50,
         "{\\rtf1 ReverseText and CountWords come from the example plug-in (a C library).}", size=10, colour_=INK)
    obj(9, "PlugField", 426, 408, 180, 28, FONT=FONT, FONTSIZE=10, VARNAME="[PlugText]")
    button("PlugButton", 616, 404, 140, 36, "Reverse it", script(
        'ReverseText "[PlugText]" "[PlugReversed]"', 'CountWords "[PlugText]" "[PlugWords]"',
        'SetVar "[PlugSays]" "[PlugReversed]  ([PlugWords] words)"'), size=11)
    text("PlugSays", 426, 460, 330, 50, "[PlugSays]", size=10, colour_=ORANGE)


def main():
    header()
    menus()
    master()
    welcome()
    pictures()
    drag_and_drop()
    motion()
    sound_and_video()
    rich_text()
    details()
    web()
    flash()
    extend()
    with open(os.path.join(HERE, "RUNTIME.PUB"), "w", encoding="utf-8", newline="\r\n") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
