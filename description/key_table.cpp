/*
 * Holds the table of description keys and the lookups over it. Each KeyRow says what a "KEY=" line
 * sets: a publication setting through a member pointer, a publication text, a page property, an
 * object property chosen by the object's family, a menu property, or a structural marker, together
 * with its value type, conversion, rule and default. The rows are built once on first use and
 * indexed in an open-addressed FNV-1a hash table. findKey upper-cases the key and probes that
 * table. KeyRow::propertyFor picks an object's property by testing the type's bit against each
 * family mask of the row, and objectClassName maps a type to its class name.
 */
#include "description/key_table.h"

#include <cstring>
#include <vector>

#include "description/object_properties.h"
#include "description/publication_settings.h"

namespace tavrin::description {
namespace {

using enum ValueType;
using C = Conversion;
using R = Rule;
using PS = PublicationSettings;
namespace P = property;

// Object families as bits of a mask.
// The rows are aligned as a table.
// clang-format off
using T = ObjectType;
// Each constant is the single bit objectBit gives one type; rows join them with | to name the
// families a key applies to, as kText | kPolygon for DRAGMODE=.
constexpr ObjectMask kArticle = objectBit(T::Article), kPushBtn = objectBit(T::PushButton),
                     kPicture = objectBit(T::Picture), kRect = objectBit(T::Rectangle),
                     kCircle = objectBit(T::Circle), kLine = objectBit(T::Line), kText = objectBit(T::Text),
                     kEdit = objectBit(T::EditField), kListBox = objectBit(T::ListBox),
                     kCombo = objectBit(T::ComboBox), kCheck = objectBit(T::CheckBox),
                     kRadio = objectBit(T::RadioButton), kBrowser = objectBit(T::WebBrowser),
                     kTimer = objectBit(T::Timer), kTrack = objectBit(T::TrackBar),
                     kRoundRect = objectBit(T::RoundRect), kMedia = objectBit(T::MediaPlayer),
                     kAnimator = objectBit(T::Animator), kGroup = objectBit(T::Group),
                     kContainer = objectBit(T::Container), kFlash = objectBit(T::Flash),
                     kPolygon = objectBit(T::Polygon), kLinked = objectBit(T::LinkedArticle);
// Computed at compile time by or-ing the bit of every type from kFirstObjectType through
// kLastObjectType, so keys such as NAME= and X= map to a property on any object.
constexpr ObjectMask kEvery = [] {
    ObjectMask m = 0;
    for (int t = int(kFirstObjectType); t <= int(kLastObjectType); ++t)
        m |= objectBit(ObjectType(t));
    return m;
}();
// kStateButtons is CheckBox and RadioButton, kButtons adds PushButton, and the two wider unions
// below serve the font keys and the enter/exit script keys.
constexpr ObjectMask kStateButtons = kCheck | kRadio;
constexpr ObjectMask kButtons = kPushBtn | kStateButtons;
constexpr ObjectMask kFontObjects =
    kButtons | kCombo | kListBox | kEdit | kText | kLinked | kArticle | kBrowser;
constexpr ObjectMask kEnterExit = kButtons | kCombo | kListBox | kEdit | kText | kPicture | kTrack | kAnimator |
                                  kLinked | kArticle | kMedia | kContainer | kPolygon;

using Props = std::array<ObjectProperty, 6>;
// No key is longer; longer texts are not looked up at all.
constexpr qsizetype kLongestKey = 24;

// Builds a Header row: `field` points at the PublicationSettings member the value goes to, `def`
// is the default text, and `file` marks values that name a file.
KeyRow header(const char* key, ValueType type, SettingsField field, const char* def, C conv = C::AsGiven,
              R rule = R::None, bool file = false) {
    return KeyRow{.key = key, .type = type, .target = KeyTarget::Header, .conversion = conv, .rule = rule,
                  .defaultValue = def, .field = field, .namesFile = file};
}
// A header script: Text, empty default, converted with Joins like the page and object script keys.
KeyRow script(const char* key, QString PS::*field) { return header(key, Text, field, "", C::Joins); }
// A header value naming a file: Text, empty default, kept as given, with namesFile set.
KeyRow file(const char* key, QString PS::*field) { return header(key, Text, field, "", C::AsGiven, R::None, true); }
// Publication texts set only key, type and target: no default, field or conversion.
KeyRow publicationText(const char* key) {
    return KeyRow{.key = key, .type = Text, .target = KeyTarget::PublicationText};
}
// Recognised keys with no target in the player; Text unless a type is given, as SSPREVIEW= gives
// Boolean.
KeyRow inert(const char* key, ValueType type = Text) {
    return KeyRow{.key = key, .type = type, .target = KeyTarget::Inert};
}
// Structure rows set no field or property; their Rule is what tells the loader which marker or
// structural key it met.
KeyRow structure(const char* key, ValueType type, R rule) {
    return KeyRow{.key = key, .type = type, .target = KeyTarget::Structure, .rule = rule};
}
// A page row names the page property as text, for example PAGECOLOR= sets "Color"; `file` marks a
// file name, as on PAGEWALLPAPER=.
KeyRow page(const char* key, ValueType type, const char* property, const char* def, C conv = C::AsGiven,
            bool file = false) {
    return KeyRow{.key = key, .type = type, .target = KeyTarget::Page, .conversion = conv, .defaultValue = def,
                  .property = property, .namesFile = file};
}
// `props` holds up to six (family mask, property) pairs; the outer braces of a row's list fill the
// std::array and the inner ones each ObjectProperty. `def` defaults to null, `rule` to none and
// `file` to false.
KeyRow object(const char* key, ValueType type, Props props, C conv = C::AsGiven, const char* def = nullptr,
              R rule = R::None, bool file = false) {
    return KeyRow{.key = key, .type = type, .target = KeyTarget::Object, .conversion = conv, .rule = rule,
                  .defaultValue = def, .objects = props, .namesFile = file};
}
// Object script keys always use the Joins conversion, whatever their value type.
KeyRow objectScript(const char* key, ValueType type, Props props) { return object(key, type, props, C::Joins); }
// An object key naming a file: Text, no default, kept as given, namesFile set.
KeyRow objectFile(const char* key, Props props) {
    return object(key, Text, props, C::AsGiven, nullptr, R::None, true);
}
// Menu rows name the menu item property as text; MENUEND passes null, which
// DescriptionModel::menuKey skips.
KeyRow menu(const char* key, ValueType type, const char* property, C conv = C::AsGiven, R rule = R::None) {
    return KeyRow{.key = key, .type = type, .target = KeyTarget::Menu, .conversion = conv, .rule = rule,
                  .property = property};
}

// The table is built once, on first call, as a function-local static (its initialisation is
// thread-safe in C++) and never changes after. Pointers into it from findKey and from the index
// stay valid for the program's life.
const std::vector<KeyRow>& rows() {
    // A row can map to different properties by family. For example, OBJACTION= on a TrackBar gives
    // ChangeAction, on a Timer TimerAction and on a WebBrowser BeforeAction; on a Rectangle no
    // entry matches and propertyFor returns null.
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
        object("NAME=", Text, {{{kEvery, P::Name}}}),
        object("X=", Integer, {{{kEvery, P::Left}}}, C::AsGiven, nullptr, R::OriginX),
        object("Y=", Integer, {{{kEvery, P::Top}}}, C::AsGiven, nullptr, R::OriginY),
        object("W=", Integer, {{{kEvery, P::Width}}}),
        object("H=", Integer, {{{kEvery, P::Height}}}),
        object("VISIBLE=", Boolean, {{{kEvery, P::VisibleState}}}, C::AsGiven, "Yes"),
        object("ENABLED=", Boolean, {{{kEvery, P::EnabledState}}}, C::AsGiven, "Yes"),
        object("LINECOLOR=", Integer, {{{kEvery, P::LineColor}}}, C::AsGiven, "0"),
        object("LINEWIDTH=", Integer, {{{kEvery, P::LineWidth}}}, C::AsGiven, "1"),
        object("LINESTYLE=", Integer, {{{kEvery, P::LineStyle}}}, C::AsGiven, "0"),
        object("FILLCOLOR=", Integer, {{{kEvery, P::FillColor}}}, C::AsGiven, "-16777201"),
        object("FILLPATTERN=", Integer, {{{kEvery, P::FillPattern}}}, C::AsGiven, "0"),
        object("FILLMODE=", Boolean, {{{kEvery, P::Transparent}}}, C::AsGiven, "No"),
        object("TABORDER=", Integer, {{{kEvery, P::TabOrder}}}),
        object("ANCHOR=", Integer, {{{kEvery, P::Anchor}}}, C::AsGiven, "0"),
        structure("GROUPBEGIN", Marker, R::GroupBegin),
        structure("GROUPEND", Marker, R::GroupEnd),
        structure("CONTAINERBEGIN", Marker, R::ContainerBegin),
        structure("CONTAINEREND", Marker, R::ContainerEnd),

        // Objects: keys taken by particular objects
        object("TEXTCOLOR=", Integer, {{{kFontObjects, P::FontColor}}}),
        object("FONT=", Text, {{{kFontObjects, P::FontName}}}),
        object("WORDWRAP=", Boolean, {{{kEdit, P::WordWrap}, {kArticle, P::WordWrap}}}),
        objectFile("FILENAME=", {{{kPicture | kAnimator | kPolygon, P::ImageFile},
                                  {kLinked | kArticle, P::TextFile},
                                  {kBrowser, P::DefaultURL},
                                  {kMedia | kFlash, P::FileName}}}),
        object("TEXT=", Text, {{{kButtons | kCombo | kListBox | kEdit | kText | kLinked, P::Txt}}}, C::Joins),
        objectScript("OBJACTION=", Text, {{{kButtons | kPicture | kAnimator | kMedia | kPolygon, P::ClickAction},
                                           {kCombo | kListBox | kEdit | kTrack, P::ChangeAction},
                                           {kTimer, P::TimerAction},
                                           {kBrowser, P::BeforeAction},
                                           {kContainer, P::SizeAction}}}),
        object("ALIGN=", Integer, {{{kButtons, P::Alignment}, {kTrack, P::Orientation}}}),
        object("KEY=", Integer, {{{kButtons | kCombo | kListBox | kEdit, P::HotKey}}}),
        object("FONTSIZE=", Integer, {{{kFontObjects, P::FontSize}}}),
        object("FONTSTYLE=", Integer, {{{kFontObjects, P::FontStyle}}}),
        object("VARNAME=", Text, {{{kStateButtons | kCombo | kListBox | kEdit | kTimer | kTrack | kMedia, P::VarName},
                                   {kBrowser, P::StatusVarName}}},
               C::VariableName),
        object("INITSTATE=", Integer, {{{kStateButtons, P::InitialState}, {kTrack, P::InitialValue}}}),
        object("HINT=", Text,
               {{{kButtons | kCombo | kListBox | kEdit | kPicture | kTrack | kAnimator | kArticle | kPolygon, P::Hint}}},
               C::Joins),
        objectScript("OBJENTERACTION=", Text, {{{kEnterExit, P::EnterAction}, {kBrowser, P::DownloadBeginAction}}}),
        objectScript("OBJEXITACTION=", Text, {{{kEnterExit, P::ExitAction}, {kBrowser, P::DownloadCompleteAction}}}),
        object("SCROLLBAR=", Boolean,
               {{{kEdit, P::ScrollBar}, {kPicture | kArticle, P::ScrollBars}, {kBrowser, P::HideScrollBars}}}),
        object("FONTCHARSET=", Integer, {{{kFontObjects, P::FontCharset}}}),
        object("DRAGMODE=", Integer, {{{kText | kPolygon, P::DragMode}}}),
        objectScript("DROPACTION=", Text, {{{kText | kPolygon, P::DropAction}}}),
        object("DROPTARGET=", Text, {{{kText | kPolygon, P::DropTargets}}}),
        object("AUTOSTART=", Boolean, {{{kTimer | kAnimator | kFlash, P::AutoStart}}}),
        objectScript("DBLCLICK=", Text, {{{kListBox, P::DblClickAction}}}),
        object("IMAGESTYLE=", Integer, {{{kPushBtn, P::ImageStyle}, {kFlash, P::ScaleMode}}}),
        objectFile("UPIMAGE=", {{{kPushBtn, P::UpImage}}}),
        objectFile("DOWNIMAGE=", {{{kPushBtn, P::DownImage}}}),
        objectFile("OVERIMAGE=", {{{kPushBtn, P::OverImage}}}),
        object("UPTRANSCOLOR=", Integer, {{{kPushBtn, P::UpTransparentColor}}}),
        object("DOWNTRANSCOLOR=", Integer, {{{kPushBtn, P::DownTransparentColor}}}),
        object("OVERTRANSCOLOR=", Integer, {{{kPushBtn, P::OverTransparentColor}}}),
        // A name in the authoring tool's button library, not a publication file.
        object("LIBIMAGE=", Text, {{{kPushBtn, P::LibImage}}}),
        object("OVERLAYTEXT=", Boolean, {{{kPushBtn, P::OverlayText}}}),
        object("BEVELWIDTH=", Integer, {{{kPushBtn, P::BevelWidth}}}),
        objectScript("OBJRACTION=", Text, {{{kPushBtn | kPicture | kPolygon, P::RClickAction}}}),
        object("XPTHEME=", Boolean, {{{kButtons | kCombo, P::UseXPTheme}}}),
        object("DEPRESSEFFECT=", Boolean, {{{kPushBtn, P::DepressEffect}}}),
        object("MIN=", Integer, {{{kTrack, P::Minimum}}}),
        object("MAX=", Integer, {{{kTrack, P::Maximum}}}),
        object("THUMBSIZE=", Integer, {{{kTrack, P::ThumbHeight}}}),
        object("TRACKSIZE=", Integer, {{{kTrack, P::TrackWidth}}}),
        objectFile("THUMBIMAGE=", {{{kTrack, P::ThumbImageFile}}}),
        objectFile("TRACKIMAGE=", {{{kTrack, P::TrackImageFile}}}),
        object("THUMBTRANSCOLOR=", Integer, {{{kTrack, P::ThumbTransColor}}}),
        object("TRACKTRANSCOLOR=", Integer, {{{kTrack, P::TrackTransColor}}}),
        // Typed as an integer in the table, but the text (a script) is stored.
        objectScript("CHANGINGACTION=", Integer, {{{kTrack, P::ChangingAction}}}),
        object("HMARGIN=", Integer, {{{kText | kContainer, P::HorzMargin}}}),
        object("VMARGIN=", Integer, {{{kText | kContainer, P::VertMargin}}}),
        object("EDITLEN=", Integer, {{{kEdit, P::MaxLength}}}),
        object("EDITMASK=", Text, {{{kEdit, P::EditMask}}}),
        object("EDITMULTILINE=", Boolean, {{{kEdit, P::MultiLine}}}),
        object("EDITCASE=", Integer, {{{kEdit, P::CharCase}}}),
        object("EDITPASSWORD=", Boolean, {{{kEdit, P::PasswordMode}}}),
        object("EDITNUMBER=", Boolean, {{{kEdit, P::NumbersOnly}}}),
        object("PICTSTYLE=", Integer, {{{kPicture | kMedia, P::PaintMode}, {kPolygon, P::UseImageRgn}}}),
        object("PICTTRANSCOLOR=", Integer, {{{kPicture | kPolygon, P::TransColor}}}),
        object("PICTMOUSEPAN=", Boolean, {{{kPicture, P::MouseScrollable}}}),
        object("PICTZOOMFACTOR=", Integer, {{{kPicture, P::ZoomFactor}}}),
        object("CENTERED=", Boolean, {{{kPicture, P::Centered}}}),
        object("OPACITYEX=", Integer, {{{kPicture | kPolygon, P::Opacity}}}),
        object("INTERVAL=", Integer, {{{kTimer, P::Interval}}}),
        object("RUNONCE=", Boolean, {{{kTimer, P::RunOnce}}}),
        object("AUTOSTOP=", Boolean, {{{kTimer, P::AutoStop}}}),
        object("VARTYPE=", Integer, {{{kCombo | kListBox, P::VariableType}}}),
        object("SORTED=", Boolean, {{{kCombo | kListBox, P::Sorted}}}),
        object("MULTISELECT=", Boolean, {{{kListBox, P::MultiSelect}}}),
        object("ALLOWCOPY=", Boolean, {{{kLinked | kArticle, P::AllowCopy}}}),
        object("OVERRIDEFONT=", Boolean, {{{kLinked | kArticle, P::OverrideFont}}}),
        object("TITLEVARNAME=", Text, {{{kBrowser, P::TitleVarName}}}, C::VariableName),
        object("URLVARNAME=", Text, {{{kBrowser, P::URLVarName}}}, C::VariableName),
        object("CONTEXTMENU=", Boolean, {{{kBrowser | kFlash, P::AllowContextMenu}}}),
        object("SILENTMODE=", Boolean, {{{kBrowser, P::SilentMode}}}),
        object("TRAPPOPUPS=", Boolean, {{{kBrowser, P::TrapPopupWindows}}}),
        object("SHOWTOOLBAR=", Boolean, {{{kBrowser, P::ShowToolBar}}}),
        object("SHOWSTATUSBAR=", Boolean, {{{kBrowser, P::ShowStatusBar}}}),
        objectScript("NAVCOMPACTION=", Text, {{{kBrowser, P::AfterAction}, {kFlash, P::LoadedAction}}}),
        // On a Flash object the value is inverted by the object.
        object("ENHSECURITY=", Boolean, {{{kBrowser, P::EnhancedSecurity}, {kFlash, P::AllowScriptAccess}}}),
        object("SHOWCONTROLS=", Boolean, {{{kMedia, P::ShowControls}}}),
        object("LOOPPLAYBACK=", Boolean, {{{kMedia | kFlash, P::Loop}}}),
        objectScript("OBJDONEACTION=", Text, {{{kAnimator | kMedia | kFlash, P::DoneAction}}}),
        objectScript("OBJCANCELACTION=", Text, {{{kMedia | kFlash, P::CancelAction}}}),
        objectScript("OBJPLAYACTION=", Text, {{{kMedia, P::PlayAction}}}),
        object("X1=", Integer, {{{kLine, P::X1}}}, C::AsGiven, nullptr, R::OriginX),
        object("Y1=", Integer, {{{kLine, P::Y1}}}, C::AsGiven, nullptr, R::OriginY),
        object("X2=", Integer, {{{kLine, P::X2}}}, C::AsGiven, nullptr, R::OriginX),
        object("Y2=", Integer, {{{kLine, P::Y2}}}, C::AsGiven, nullptr, R::OriginY),
        object("ENDCAPS=", Integer, {{{kLine, P::EndCaps}}}),
        object("POINTS=", Text, {{{kPolygon, P::Points}}}),
        object("LOOPTIMES=", Integer, {{{kAnimator, P::LoopCount}}}),
        object("AUTOSIZE=", Boolean, {{{kStateButtons, P::AutoSize}, {kAnimator, P::AutoSizing}}}),
        object("AUTOREWIND=", Boolean, {{{kAnimator | kFlash, P::AutoRewind}}}),
        object("USEBKNDCOLOR=", Boolean, {{{kFlash, P::UseBackgroundColor}}}),
        object("USEINTERNALLOOP=", Boolean, {{{kFlash, P::UseFlashLoopSettings}}}),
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
    // Returned by reference; callers never get a copy of the rows.
    return kRows;
}

// FNV-1a over a key's bytes. Qt's hash of a key this short costs far more
// than the whole lookup here, and the description reads one key a line.
quint64 keyHash(const char* key, qsizetype size)
{
    // 64-bit FNV-1a: start from the offset basis, then for each byte xor it in and multiply by the
    // prime.
    quint64 h = 14695981039346656037ull;
    // Bytes are read as quint8 so values above 127 hash the same whether char is signed or not;
    // unsigned multiplication wraps modulo 2^64, which the algorithm expects.
    for (qsizetype i = 0; i < size; ++i)
        h = (h ^ quint8(key[i])) * 1099511628211ull;
    return h;
}

// The rows by key: open addressing over a power-of-two table at most a
// quarter full, so a lookup reads one or two slots.
struct KeyIndex {
    // A slot with a null row is empty. The hash and length are kept so a probe rejects most wrong
    // slots before comparing bytes.
    struct Slot {
        quint64 hash = 0;
        const KeyRow* row = nullptr;
        qsizetype size = 0;
    };
    std::vector<Slot> table;
    // table.size() - 1; the size is a power of two, so hash & mask is the hash modulo the size.
    size_t mask = 0;

    const KeyRow* find(const char* key, qsizetype size) const
    {
        const quint64 hash = keyHash(key, size);
        // Linear probing: start at the hash's low bits and step one slot, wrapping at the end. The
        // loop ends because the table is at most a quarter full, so an empty slot is always
        // reached.
        for (size_t i = size_t(hash) & mask;; i = (i + 1) & mask) {
            const Slot& slot = table[i];
            // Rows are placed at the first empty slot on this same path and never removed, so an
            // empty slot means the key is not in the table.
            if (!slot.row)
                return nullptr;
            // The length check keeps memcmp within both keys and lets it ignore the stored key's
            // terminator, since the probed key is not null-terminated.
            if (slot.hash == hash && slot.size == size && std::memcmp(slot.row->key, key, size_t(size)) == 0)
                return slot.row;
        }
    }
};

// Built on first use from rows(); each slot points into the static row vector.
const KeyIndex& index() {
    static const KeyIndex kIndex = [] {
        KeyIndex k;
        // The size is the smallest power of two, at least 16, that is at least four times the row
        // count. With 150 rows, for example, 512 is under 600, so the table gets 1024 slots.
        size_t size = 16;
        while (size < rows().size() * 4)
            size *= 2;
        k.table.resize(size);
        k.mask = size - 1;
        for (const KeyRow& r : rows()) {
            const qsizetype n = qsizetype(qstrlen(r.key));
            // In debug builds this trips on a key listed twice, or on one longer than kLongestKey,
            // the bound findKey's stack buffer relies on.
            Q_ASSERT(!k.find(r.key, n) && n <= kLongestKey);
            const quint64 hash = keyHash(r.key, n);
            size_t i = size_t(hash) & k.mask;
            // The same probe sequence as find, so every row lands on the path find walks for its
            // key.
            while (k.table[i].row)
                i = (i + 1) & k.mask;
            k.table[i] = KeyIndex::Slot{hash, &r, n};
        }
        return k;
    }();
    return kIndex;
}

// The object classes, in type order.
constexpr const char* kObjectClasses[] = {
    "TTavrinArticle",    "TTavrinPushBtn",  "TTavrinPicture",    "TTavrinRect",       "TTavrinCircle",
    "TTavrinLine",       "TTavrinText",     "TTavrinEditField",  "TTavrinListBox",    "TTavrinComboBox",
    "TTavrinCheckBox",   "TTavrinRadioBtn", "TTavrinWebBrowser", "TTavrinTimer",      "TTavrinTrackBar",
    "TTavrinRoundRect",  "TTavrinMediaPlayer", "TTavrinAnimator", "TTavrinGroup",     "TTavrinContainer",
    "TTavrinFlash",      "TTavrinPolygon",  "TTavrinLinkedArticle",
};
// clang-format on
static_assert(std::size(kObjectClasses) == kObjectTypeCount);

}  // namespace

// Scans the row's entries in order and returns the first property whose family mask holds the
// type's bit. It returns null when none does, as for VALIGN=, whose list is empty, or WORDWRAP= on
// a PushButton. DescriptionModel::objectKey files such keys under ignored.
const char* KeyRow::propertyFor(ObjectType type) const
{
    for (const ObjectProperty& p : objects)
        if (p.objects & objectBit(type))
            return p.property;
    return nullptr;
}

// A number that objectTypeFromNumber does not map to a type gives null.
const char* KeyRow::propertyFor(int number) const
{
    const std::optional<ObjectType> type = objectTypeFromNumber(number);
    return type ? propertyFor(*type) : nullptr;
}

// The union of the row's family masks. For example, WORDWRAP= gives kEdit | kArticle, and a row
// with an empty list gives 0.
ObjectMask KeyRow::objectMask() const
{
    ObjectMask m = 0;
    for (const ObjectProperty& p : objects)
        m |= p.objects;
    return m;
}

// The rows in table order, as a span over the static vector.
std::span<const KeyRow> keyTable()
{
    return rows();
}

// Case-insensitive for ASCII letters only: the key is upper-cased into a stack buffer, then hashed
// and probed. Example: "title=" becomes "TITLE=" and finds the header row.
const KeyRow* findKey(QByteArrayView key)
{
    // Keys are ASCII; anything longer than the longest key cannot match.
    if (key.isEmpty() || key.size() > kLongestKey)
        return nullptr;
    // The size check above keeps the copy within kLongestKey bytes; the buffer is not
    // null-terminated, as find compares by length.
    char buf[kLongestKey];
    for (qsizetype i = 0; i < key.size(); ++i) {
        const char c = key[i];
        // Only a to z are mapped; digits, '=' and bytes above 127 pass through unchanged.
        buf[i] = (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
    }
    return index().find(buf, key.size());
}

// Delegates to the byte-view overload after converting to Latin-1.
const KeyRow* findKey(const QString& key)
{
    // The length in characters is checked before converting, so an overlong text is rejected
    // without building a Latin-1 copy.
    if (key.size() > kLongestKey)
        return nullptr;
    // The temporary QByteArray lives until the end of the full expression, which covers the whole
    // lookup the view is used for.
    return findKey(QByteArrayView(key.toLatin1()));
}

// A valid type indexes kObjectClasses through objectTypeIndex, so the list must stay in type
// order; the static_assert above checks only that there is one name per type. Any other value
// gives an empty QString.
QString objectClassName(ObjectType type)
{
    return isObjectType(int(type)) ? QString::fromLatin1(kObjectClasses[objectTypeIndex(type)]) : QString();
}

// A number that is not an object type gives an empty QString.
QString objectClassName(int number)
{
    const std::optional<ObjectType> type = objectTypeFromNumber(number);
    return type ? objectClassName(*type) : QString();
}

}  // namespace tavrin::description
