#include "description/key_table.h"

#include <QtCore/QHash>

#include "description/publication_settings.h"

namespace tavrin::description {
namespace {

using enum ValueType;
using C = Conversion;
using R = Rule;
using PS = PublicationSettings;

// Object families by type number.
// The rows are aligned as a table.
// clang-format off
constexpr ObjectMask kArticle = objectBit(2), kPushBtn = objectBit(3), kPicture = objectBit(4),
                     kRect = objectBit(5), kCircle = objectBit(6), kLine = objectBit(7), kText = objectBit(8),
                     kEdit = objectBit(9), kListBox = objectBit(10), kCombo = objectBit(11),
                     kCheck = objectBit(12), kRadio = objectBit(13), kBrowser = objectBit(14),
                     kTimer = objectBit(15), kTrack = objectBit(16), kRoundRect = objectBit(17),
                     kMedia = objectBit(18), kAnimator = objectBit(19), kGroup = objectBit(20),
                     kContainer = objectBit(21), kFlash = objectBit(22), kPolygon = objectBit(23),
                     kLinked = objectBit(24);
constexpr ObjectMask kEvery = 0x01FFFFFCu;  // types 2 to 24
constexpr ObjectMask kStateButtons = kCheck | kRadio;
constexpr ObjectMask kButtons = kPushBtn | kStateButtons;
constexpr ObjectMask kFontObjects =
    kButtons | kCombo | kListBox | kEdit | kText | kLinked | kArticle | kBrowser;
constexpr ObjectMask kEnterExit = kButtons | kCombo | kListBox | kEdit | kText | kPicture | kTrack | kAnimator |
                                  kLinked | kArticle | kMedia | kContainer | kPolygon;

using Props = std::array<ObjectProperty, 6>;
// No key is longer; longer texts are not looked up at all.
constexpr qsizetype kLongestKey = 24;

KeyRow header(const char* key, ValueType type, SettingsField field, const char* def, C conv = C::AsGiven,
              R rule = R::None, bool file = false) {
    return KeyRow{.key = key, .type = type, .target = KeyTarget::Header, .conversion = conv, .rule = rule,
                  .defaultValue = def, .field = field, .namesFile = file};
}
KeyRow script(const char* key, QString PS::*field) { return header(key, Text, field, "", C::Joins); }
KeyRow file(const char* key, QString PS::*field) { return header(key, Text, field, "", C::AsGiven, R::None, true); }
KeyRow publicationText(const char* key) {
    return KeyRow{.key = key, .type = Text, .target = KeyTarget::PublicationText};
}
KeyRow inert(const char* key, ValueType type = Text) {
    return KeyRow{.key = key, .type = type, .target = KeyTarget::Inert};
}
KeyRow structure(const char* key, ValueType type, R rule) {
    return KeyRow{.key = key, .type = type, .target = KeyTarget::Structure, .rule = rule};
}
KeyRow page(const char* key, ValueType type, const char* property, const char* def, C conv = C::AsGiven,
            bool file = false) {
    return KeyRow{.key = key, .type = type, .target = KeyTarget::Page, .conversion = conv, .defaultValue = def,
                  .property = property, .namesFile = file};
}
KeyRow object(const char* key, ValueType type, Props props, C conv = C::AsGiven, const char* def = nullptr,
              R rule = R::None, bool file = false) {
    return KeyRow{.key = key, .type = type, .target = KeyTarget::Object, .conversion = conv, .rule = rule,
                  .defaultValue = def, .objects = props, .namesFile = file};
}
KeyRow objectScript(const char* key, ValueType type, Props props) { return object(key, type, props, C::Joins); }
KeyRow objectFile(const char* key, Props props) {
    return object(key, Text, props, C::AsGiven, nullptr, R::None, true);
}
KeyRow menu(const char* key, ValueType type, const char* property, C conv = C::AsGiven, R rule = R::None) {
    return KeyRow{.key = key, .type = type, .target = KeyTarget::Menu, .conversion = conv, .rule = rule,
                  .property = property};
}

const std::vector<KeyRow>& rows() {
    static const std::vector<KeyRow> kRows = {
        // Identity and size
        header("TITLE=", Text, &PS::title, ""),
        header("AUTHOR=", Text, &PS::author, ""),
        header("PUBVERSION=", Text, &PS::pubVersion, ""),
        header("SCREENWIDTH=", Integer, &PS::screenWidth, "640"),
        header("SCREENHEIGHT=", Integer, &PS::screenHeight, "480"),
        // The default is the screen's colour count; every display this
        // runtime drives has true colour.
        header("SCREENCOLORS=", Integer, &PS::screenColors, "16777216", C::AsGiven, R::ScreenColors),
        header("BKNDCOLOR=", Integer, &PS::bkndColor, "0"),
        header("BIDIMODE=", Integer, &PS::bidiMode, "0"),
        // Window
        header("WINDOWSTYLE=", Integer, &PS::windowStyle, "0", C::AsGiven, R::WindowStyle),
        header("WINDOWPROPS=", Integer, &PS::windowProps, "31", C::AsGiven, R::WindowProps),
        header("WINDOWORDER=", Integer, &PS::windowOrder, "0", C::AsGiven, R::WindowOrder),
        header("WINDOWPOS=", Integer, &PS::windowPos, "0"),
        header("WINDOWREGKEY=", Text, &PS::windowRegKey, ""),
        header("SCREENAUTOSIZE=", Boolean, &PS::screenAutoSize, "No"),
        header("MINPUBWIDTH=", Integer, &PS::minPubWidth, "0"),
        header("MINPUBHEIGHT=", Integer, &PS::minPubHeight, "0"),
        file("SHAPEFILE=", &PS::shapeFile),
        header("SHAPETRANSCOLOR=", Integer, &PS::shapeTransColor, "$20000000"),
        // Keyboard, mouse and cursors
        header("ALLOWESC=", Boolean, &PS::allowEsc, "Yes"),
        header("ALLOWPAGEUPDN=", Boolean, &PS::allowPageUpDn, "Yes"),
        header("SHOWMARQUEE=", Boolean, &PS::showMarquee, "No"),
        file("APPCURSOR=", &PS::appCursor),
        file("HOTSPOTCURSOR=", &PS::hotspotCursor),
        file("DRAGCURSOR=", &PS::dragCursor),
        file("BUSYCURSOR=", &PS::busyCursor),
        header("MOUSEEXIT=", Boolean, &PS::mouseExit, "No", C::AsGiven, R::MouseExit),
        // Scripts
        script("STARTUPACTION=", &PS::startupAction),
        script("SHUTDOWNACTION=", &PS::shutdownAction),
        script("ACTIVATEACTION=", &PS::activateAction),
        script("DEACTIVATEACTION=", &PS::deactivateAction),
        script("PAGECHANGEACTION=", &PS::pageChangeAction),
        script("RETURNACTION=", &PS::returnAction),
        script("SUBROUTINEACTION=", &PS::subroutineAction),
        // Timers and behaviour
        header("AUTORETURN=", Boolean, &PS::autoReturn, "No"),
        header("RETURNTIME=", Integer, &PS::returnTime, "60"),
        header("USEUPDATETIMER=", Boolean, &PS::useUpdateTimer, "Yes"),
        header("SHOWERRORS=", Boolean, &PS::showErrors, "Yes"),
        header("BYPASSPRINTDLG=", Boolean, &PS::bypassPrintDlg, "No"),
        header("NOCTRLALTDEL=", Boolean, &PS::noCtrlAltDel, "No", C::AsGiven, R::NoCtrlAltDel),
        header("CACHESIZE=", Integer, &PS::cacheSize, "30"),
        // May contain variables; resolved when it is opened.
        file("HELPFILE=", &PS::helpFile),
        header("EXITPASSWORD=", Text, &PS::exitPassword, ""),
        header("STARTPASSWORD=", Text, &PS::startPassword, ""),
        // Extraction
        header("EXTRACTOP=", Integer, &PS::extractOp, "132"),
        header("EXTRACTDIR=", Text, &PS::extractDir, ""),
        header("EMBEDDEDFILES=", Text, &PS::embeddedFiles, "", C::Joins, R::EmbeddedFiles),
        // Dialogs and fonts
        file("ALERTBOXIMAGE=", &PS::alertBoxImage),
        file("MSGBOXIMAGE=", &PS::msgBoxImage),
        file("EXITBOXIMAGE=", &PS::exitBoxImage),
        header("CUSTOMFONTNAME=", Text, &PS::customFontName, "MS Sans Serif"),
        header("CUSTOMFONTSIZE=", Integer, &PS::customFontSize, "8"),
        header("CUSTOMFONTSTYLE=", Integer, &PS::customFontStyle, "1"),
        header("CUSTOMCHARSET=", Integer, &PS::customCharset, "1"),
        header("LINKCOLOR=", Integer, &PS::linkColor, "$00FF0000"),
        // Menus (markers; their records follow with the menu keys)
        structure("MENUBEGIN", Marker, R::MenuBegin),
        structure("TRAYMENUBEGIN", Marker, R::TrayMenuBegin),
        // Publication texts, stored as given
        publicationText("L_OK="), publicationText("L_CANCEL="), publicationText("L_YES="),
        publicationText("L_NO="), publicationText("L_CLOSE="), publicationText("L_ERRORTITLE="),
        publicationText("L_FINDTITLE="), publicationText("L_FINDPROMPT="), publicationText("L_FINDFIRST="),
        publicationText("L_FINDNEXT="), publicationText("L_FINDERROR="), publicationText("L_PWORDTITLE="),
        publicationText("L_PWORDMSG="), publicationText("L_PWORDPROMPT="), publicationText("L_PWORDERROR="),
        publicationText("L_MEDIAERROR="), publicationText("L_INTERNETERROR="),
        publicationText("L_ABORTFUNCTION="), publicationText("L_EXTRACTERROR="),
        publicationText("L_INSTDIRPROMPT="), publicationText("L_INSTFOLDERPROMPT="),
        publicationText("L_INSTRUNPROMPT="), publicationText("L_INSTDISKPROMPT="),
        publicationText("L_INSTDISKERROR="), publicationText("L_INSTGENERROR="),
        publicationText("L_INSTEXITPROMPT="), publicationText("L_INSTWINTITLE="),
        publicationText("L_INSTPROGTITLE="), publicationText("L_INSTSUBTITLE="), publicationText("L_SENDEMAIL="),
        publicationText("L_MAILSERVER="), publicationText("L_COPY="), publicationText("L_SELECTALL="),
        // The spelling is the authoring tool's and is kept.
        publicationText("L_DONWLOADFILE="), publicationText("L_PLEASEWAIT="),
        // Recognised, no effect in the player
        inert("ICON="), inert("PAL="), inert("SPLASHSCREEN="), inert("SSPREVIEW=", Boolean), inert("TAVRINVER="),

        // Pages
        structure("MASTERPAGE", Marker, R::MasterPage),
        structure("NEWPAGE=", Text, R::NewPage),
        page("PAGECOLOR=", Integer, "Color", "$00FFFFFF"),
        page("SHOWMASTERPAGE=", Boolean, "ShowMasterPage", "Yes"),
        page("PAGESTYLE=", Integer, "BackgroundStyle", "0"),
        page("PAGEGRADIENT1=", Integer, "GradientColor1", "$00FF0000"),
        page("PAGEGRADIENT2=", Integer, "GradientColor2", "$000000FF"),
        page("PAGEGRADIENTDIR=", Integer, "GradientAngle", "1"),
        page("PAGEWALLPAPER=", Text, "WallpaperFile", nullptr, C::AsGiven, true),
        page("WALLPAPERSTYLE=", Integer, "WallpaperStyle", "0"),
        page("PGENTERACTION=", Text, "EnterAction", "", C::Joins),
        page("PGEXITACTION=", Text, "ExitAction", "", C::Joins),
        page("PAGEPALETTE=", Text, "Palette", nullptr),
        page("PAGEEFFECT=", Text, "Effect", ""),
        page("EFFECTSPEED=", Text, "EffectOptions", ""),

        // Objects: structure and the keys every object takes
        structure("OBJECTTYPE=", Integer, R::ObjectType),
        object("NAME=", Text, {{{kEvery, "Name"}}}),
        object("X=", Integer, {{{kEvery, "Left"}}}, C::AsGiven, nullptr, R::OriginX),
        object("Y=", Integer, {{{kEvery, "Top"}}}, C::AsGiven, nullptr, R::OriginY),
        object("W=", Integer, {{{kEvery, "Width"}}}),
        object("H=", Integer, {{{kEvery, "Height"}}}),
        object("VISIBLE=", Boolean, {{{kEvery, "VisibleState"}}}, C::AsGiven, "Yes"),
        object("ENABLED=", Boolean, {{{kEvery, "EnabledState"}}}, C::AsGiven, "Yes"),
        object("LINECOLOR=", Integer, {{{kEvery, "LineColor"}}}, C::AsGiven, "0"),
        object("LINEWIDTH=", Integer, {{{kEvery, "LineWidth"}}}, C::AsGiven, "1"),
        object("LINESTYLE=", Integer, {{{kEvery, "LineStyle"}}}, C::AsGiven, "0"),
        object("FILLCOLOR=", Integer, {{{kEvery, "FillColor"}}}, C::AsGiven, "-16777201"),
        object("FILLPATTERN=", Integer, {{{kEvery, "FillPattern"}}}, C::AsGiven, "0"),
        object("FILLMODE=", Boolean, {{{kEvery, "Transparent"}}}, C::AsGiven, "No"),
        object("TABORDER=", Integer, {{{kEvery, "TabOrder"}}}),
        object("ANCHOR=", Integer, {{{kEvery, "Anchor"}}}, C::AsGiven, "0"),
        structure("GROUPBEGIN", Marker, R::GroupBegin),
        structure("GROUPEND", Marker, R::GroupEnd),
        structure("CONTAINERBEGIN", Marker, R::ContainerBegin),
        structure("CONTAINEREND", Marker, R::ContainerEnd),

        // Objects: keys taken by particular objects
        object("TEXTCOLOR=", Integer, {{{kFontObjects, "Font.Color"}}}),
        object("FONT=", Text, {{{kFontObjects, "Font.Name"}}}),
        object("WORDWRAP=", Boolean, {{{kEdit, "WordWrap"}, {kArticle, "WordWrap"}}}),
        objectFile("FILENAME=", {{{kPicture | kAnimator | kPolygon, "ImageFile"},
                                  {kLinked | kArticle, "TextFile"},
                                  {kBrowser, "DefaultURL"},
                                  {kMedia | kFlash, "FileName"}}}),
        object("TEXT=", Text, {{{kButtons | kCombo | kListBox | kEdit | kText | kLinked, "Txt"}}}, C::Joins),
        objectScript("OBJACTION=", Text, {{{kButtons | kPicture | kAnimator | kMedia | kPolygon, "ClickAction"},
                                           {kCombo | kListBox | kEdit | kTrack, "ChangeAction"},
                                           {kTimer, "TimerAction"},
                                           {kBrowser, "BeforeAction"},
                                           {kContainer, "SizeAction"}}}),
        object("ALIGN=", Integer, {{{kButtons, "Alignment"}, {kTrack, "Orientation"}}}),
        object("KEY=", Integer, {{{kButtons | kCombo | kListBox | kEdit, "HotKey"}}}),
        object("FONTSIZE=", Integer, {{{kFontObjects, "Font.Size"}}}),
        object("FONTSTYLE=", Integer, {{{kFontObjects, "Font.Style"}}}),
        object("VARNAME=", Text, {{{kStateButtons | kCombo | kListBox | kEdit | kTimer | kTrack | kMedia, "VarName"},
                                   {kBrowser, "StatusVarName"}}},
               C::VariableName),
        object("INITSTATE=", Integer, {{{kStateButtons, "InitialState"}, {kTrack, "InitialValue"}}}),
        object("HINT=", Text,
               {{{kButtons | kCombo | kListBox | kEdit | kPicture | kTrack | kAnimator | kArticle | kPolygon, "Hint"}}},
               C::Joins),
        objectScript("OBJENTERACTION=", Text, {{{kEnterExit, "EnterAction"}, {kBrowser, "DownloadBeginAction"}}}),
        objectScript("OBJEXITACTION=", Text, {{{kEnterExit, "ExitAction"}, {kBrowser, "DownloadCompleteAction"}}}),
        object("SCROLLBAR=", Boolean,
               {{{kEdit, "ScrollBar"}, {kPicture | kArticle, "ScrollBars"}, {kBrowser, "HideScrollBars"}}}),
        object("FONTCHARSET=", Integer, {{{kFontObjects, "Font.Charset"}}}),
        object("DRAGMODE=", Integer, {{{kText | kPolygon, "DragMode"}}}),
        objectScript("DROPACTION=", Text, {{{kText | kPolygon, "DropAction"}}}),
        object("DROPTARGET=", Text, {{{kText | kPolygon, "DropTargets"}}}),
        object("AUTOSTART=", Boolean, {{{kTimer | kAnimator | kFlash, "AutoStart"}}}),
        objectScript("DBLCLICK=", Text, {{{kListBox, "DblClickAction"}}}),
        object("IMAGESTYLE=", Integer, {{{kPushBtn, "ImageStyle"}, {kFlash, "ScaleMode"}}}),
        objectFile("UPIMAGE=", {{{kPushBtn, "UpImage"}}}),
        objectFile("DOWNIMAGE=", {{{kPushBtn, "DownImage"}}}),
        objectFile("OVERIMAGE=", {{{kPushBtn, "OverImage"}}}),
        object("UPTRANSCOLOR=", Integer, {{{kPushBtn, "UpTransparentColor"}}}),
        object("DOWNTRANSCOLOR=", Integer, {{{kPushBtn, "DownTransparentColor"}}}),
        object("OVERTRANSCOLOR=", Integer, {{{kPushBtn, "OverTransparentColor"}}}),
        // A name in the authoring tool's button library, not a publication file.
        object("LIBIMAGE=", Text, {{{kPushBtn, "LibImage"}}}),
        object("OVERLAYTEXT=", Boolean, {{{kPushBtn, "OverlayText"}}}),
        object("BEVELWIDTH=", Integer, {{{kPushBtn, "BevelWidth"}}}),
        objectScript("OBJRACTION=", Text, {{{kPushBtn | kPicture | kPolygon, "RClickAction"}}}),
        object("XPTHEME=", Boolean, {{{kButtons | kCombo, "UseXPTheme"}}}),
        object("DEPRESSEFFECT=", Boolean, {{{kPushBtn, "DepressEffect"}}}),
        object("MIN=", Integer, {{{kTrack, "Minimum"}}}),
        object("MAX=", Integer, {{{kTrack, "Maximum"}}}),
        object("THUMBSIZE=", Integer, {{{kTrack, "ThumbHeight"}}}),
        object("TRACKSIZE=", Integer, {{{kTrack, "TrackWidth"}}}),
        objectFile("THUMBIMAGE=", {{{kTrack, "ThumbImageFile"}}}),
        objectFile("TRACKIMAGE=", {{{kTrack, "TrackImageFile"}}}),
        object("THUMBTRANSCOLOR=", Integer, {{{kTrack, "ThumbTransColor"}}}),
        object("TRACKTRANSCOLOR=", Integer, {{{kTrack, "TrackTransColor"}}}),
        // Typed as an integer in the table, but the text (a script) is stored.
        objectScript("CHANGINGACTION=", Integer, {{{kTrack, "ChangingAction"}}}),
        object("HMARGIN=", Integer, {{{kText | kContainer, "HorzMargin"}}}),
        object("VMARGIN=", Integer, {{{kText | kContainer, "VertMargin"}}}),
        object("EDITLEN=", Integer, {{{kEdit, "MaxLength"}}}),
        object("EDITMASK=", Text, {{{kEdit, "EditMask"}}}),
        object("EDITMULTILINE=", Boolean, {{{kEdit, "MultiLine"}}}),
        object("EDITCASE=", Integer, {{{kEdit, "CharCase"}}}),
        object("EDITPASSWORD=", Boolean, {{{kEdit, "PasswordMode"}}}),
        object("EDITNUMBER=", Boolean, {{{kEdit, "NumbersOnly"}}}),
        object("PICTSTYLE=", Integer, {{{kPicture | kMedia, "PaintMode"}, {kPolygon, "UseImageRgn"}}}),
        object("PICTTRANSCOLOR=", Integer, {{{kPicture | kPolygon, "TransColor"}}}),
        object("PICTMOUSEPAN=", Boolean, {{{kPicture, "MouseScrollable"}}}),
        object("PICTZOOMFACTOR=", Integer, {{{kPicture, "ZoomFactor"}}}),
        object("CENTERED=", Boolean, {{{kPicture, "Centered"}}}),
        object("OPACITYEX=", Integer, {{{kPicture | kPolygon, "Opacity"}}}),
        object("INTERVAL=", Integer, {{{kTimer, "Interval"}}}),
        object("RUNONCE=", Boolean, {{{kTimer, "RunOnce"}}}),
        object("AUTOSTOP=", Boolean, {{{kTimer, "AutoStop"}}}),
        object("VARTYPE=", Integer, {{{kCombo | kListBox, "VariableType"}}}),
        object("SORTED=", Boolean, {{{kCombo | kListBox, "Sorted"}}}),
        object("MULTISELECT=", Boolean, {{{kListBox, "MultiSelect"}}}),
        object("ALLOWCOPY=", Boolean, {{{kLinked | kArticle, "AllowCopy"}}}),
        object("OVERRIDEFONT=", Boolean, {{{kLinked | kArticle, "OverrideFont"}}}),
        object("TITLEVARNAME=", Text, {{{kBrowser, "TitleVarName"}}}, C::VariableName),
        object("URLVARNAME=", Text, {{{kBrowser, "URLVarName"}}}, C::VariableName),
        object("CONTEXTMENU=", Boolean, {{{kBrowser | kFlash, "AllowContextMenu"}}}),
        object("SILENTMODE=", Boolean, {{{kBrowser, "SilentMode"}}}),
        object("TRAPPOPUPS=", Boolean, {{{kBrowser, "TrapPopupWindows"}}}),
        object("SHOWTOOLBAR=", Boolean, {{{kBrowser, "ShowToolBar"}}}),
        object("SHOWSTATUSBAR=", Boolean, {{{kBrowser, "ShowStatusBar"}}}),
        objectScript("NAVCOMPACTION=", Text, {{{kBrowser, "AfterAction"}, {kFlash, "LoadedAction"}}}),
        // On a Flash object the value is inverted by the object.
        object("ENHSECURITY=", Boolean, {{{kBrowser, "EnhancedSecurity"}, {kFlash, "AllowScriptAccess"}}}),
        object("SHOWCONTROLS=", Boolean, {{{kMedia, "ShowControls"}}}),
        object("LOOPPLAYBACK=", Boolean, {{{kMedia | kFlash, "Loop"}}}),
        objectScript("OBJDONEACTION=", Text, {{{kAnimator | kMedia | kFlash, "DoneAction"}}}),
        objectScript("OBJCANCELACTION=", Text, {{{kMedia | kFlash, "CancelAction"}}}),
        objectScript("OBJPLAYACTION=", Text, {{{kMedia, "PlayAction"}}}),
        object("X1=", Integer, {{{kLine, "X1"}}}, C::AsGiven, nullptr, R::OriginX),
        object("Y1=", Integer, {{{kLine, "Y1"}}}, C::AsGiven, nullptr, R::OriginY),
        object("X2=", Integer, {{{kLine, "X2"}}}, C::AsGiven, nullptr, R::OriginX),
        object("Y2=", Integer, {{{kLine, "Y2"}}}, C::AsGiven, nullptr, R::OriginY),
        object("ENDCAPS=", Integer, {{{kLine, "EndCaps"}}}),
        object("POINTS=", Text, {{{kPolygon, "Points"}}}),
        object("LOOPTIMES=", Integer, {{{kAnimator, "LoopCount"}}}),
        object("AUTOSIZE=", Boolean, {{{kStateButtons, "AutoSize"}, {kAnimator, "AutoSizing"}}}),
        object("AUTOREWIND=", Boolean, {{{kAnimator | kFlash, "AutoRewind"}}}),
        object("USEBKNDCOLOR=", Boolean, {{{kFlash, "UseBackgroundColor"}}}),
        object("USEINTERNALLOOP=", Boolean, {{{kFlash, "UseFlashLoopSettings"}}}),
        // Recognised, no effect on any object
        object("VALIGN=", Integer, {}),
        object("EDITSCROLLBAR=", Boolean, {}),
        object("LINKPOS=", Integer, {}),

        // Menus
        menu("MENUNAME=", Text, "Name", C::AsGiven, R::MenuName),
        menu("MENUTEXT=", Text, "Caption"),
        menu("MENUACTION=", Text, "Action", C::Joins),
        menu("MENUSTATE=", Integer, "State"),
        menu("MENUKEY=", Integer, "ShortCut"),
        menu("MENUVAR=", Text, "VarName"),
        menu("MENUEND", Marker, nullptr, C::AsGiven, R::MenuEnd),
    };
    return kRows;
}

const QHash<QByteArray, const KeyRow*>& index() {
    static const QHash<QByteArray, const KeyRow*> kIndex = [] {
        QHash<QByteArray, const KeyRow*> h;
        for (const KeyRow& r : rows()) {
            Q_ASSERT(!h.contains(r.key) && qstrlen(r.key) <= kLongestKey);
            h.insert(QByteArray(r.key), &r);
        }
        return h;
    }();
    return kIndex;
}

// The object catalogue by type number.
constexpr const char* kObjectClasses[] = {
    "TTavrinArticle",    "TTavrinPushBtn",  "TTavrinPicture",    "TTavrinRect",       "TTavrinCircle",
    "TTavrinLine",       "TTavrinText",     "TTavrinEditField",  "TTavrinListBox",    "TTavrinComboBox",
    "TTavrinCheckBox",   "TTavrinRadioBtn", "TTavrinWebBrowser", "TTavrinTimer",      "TTavrinTrackBar",
    "TTavrinRoundRect",  "TTavrinMediaPlayer", "TTavrinAnimator", "TTavrinGroup",     "TTavrinContainer",
    "TTavrinFlash",      "TTavrinPolygon",  "TTavrinLinkedArticle",
};
// clang-format on
static_assert(std::size(kObjectClasses) == kLastObjectType - kFirstObjectType + 1);

}  // namespace

const char* KeyRow::propertyFor(int type) const
{
    if (!isObjectType(type))
        return nullptr;
    for (const ObjectProperty& p : objects)
        if (p.objects & objectBit(type))
            return p.property;
    return nullptr;
}

ObjectMask KeyRow::objectMask() const
{
    ObjectMask m = 0;
    for (const ObjectProperty& p : objects)
        m |= p.objects;
    return m;
}

std::span<const KeyRow> keyTable()
{
    return rows();
}

const KeyRow* findKey(QByteArrayView key)
{
    // Keys are ASCII; anything longer than the longest key cannot match.
    if (key.isEmpty() || key.size() > kLongestKey)
        return nullptr;
    char buf[kLongestKey];
    for (qsizetype i = 0; i < key.size(); ++i) {
        const char c = key[i];
        buf[i] = (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
    }
    return index().value(QByteArray::fromRawData(buf, key.size()), nullptr);
}

const KeyRow* findKey(const QString& key)
{
    if (key.size() > kLongestKey)
        return nullptr;
    return findKey(QByteArrayView(key.toLatin1()));
}

bool isObjectType(int type)
{
    return type >= kFirstObjectType && type <= kLastObjectType;
}

QString objectClassName(int type)
{
    return isObjectType(type) ? QString::fromLatin1(kObjectClasses[type - kFirstObjectType]) : QString();
}

}  // namespace tavrin::description
