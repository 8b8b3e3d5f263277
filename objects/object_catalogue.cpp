#include "objects/object_catalogue.h"

#include <QtCore/QHash>

#include <array>

#include "objects/article.h"
#include "objects/linked_article.h"
#include "objects/object_families.h"
#include "objects/text_object.h"
#include "objects/repositor.h"

namespace tavrin {

namespace {

// A default of the class, set when the object is created.
struct Default {
    const char* property;
    int value;
    bool boolean = false;
};
constexpr bool B = true;

template <typename T>
TTavrinObj* make(QWidget* parent, ObjectContext* context, int type)
{
    return new T(parent, context, type);  // owned by its parent widget
}

struct CatalogueRow {
    int type;
    const char* className;
    TTavrinObj* (*create)(QWidget*, ObjectContext*, int);
    std::initializer_list<Default> defaults;
};

constexpr quint32 kAuto = 0x20000000u, kNone = 0x1FFFFFFFu;

// The one table of object types: class, maker and the class's defaults.
const std::array<CatalogueRow, 23>& catalogue()
{
    static const std::array<CatalogueRow, 23> kRows = {{
        {2,
         "TTavrinArticle",
         make<TTavrinArticle>,
         {{"ScrollBars", 1, B}, {"WordWrap", 1, B}, {"AllowCopy", 0, B}, {"OverrideFont", 0, B}}},
        {3,
         "TTavrinPushBtn",
         make<TTavrinPushBtn>,
         {{"Alignment", 2},
          {"ImageStyle", 0},
          {"BevelWidth", 2},
          {"DepressEffect", 1, B},
          {"OverlayText", 0, B},
          {"UpTransparentColor", int(kAuto)},
          {"DownTransparentColor", int(kAuto)},
          {"OverTransparentColor", int(kAuto)},
          {"UseXPTheme", 0, B}}},
        {4,
         "TTavrinPicture",
         make<TTavrinPicture>,
         {{"PaintMode", 0},
          {"TransColor", int(kNone)},
          {"ZoomFactor", 100},
          {"Opacity", 255},
          {"Centered", 0, B},
          {"ScrollBars", 0, B},
          {"MouseScrollable", 0, B}}},
        {5, "TTavrinRect", make<TTavrinRect>, {}},
        {6, "TTavrinCircle", make<TTavrinCircle>, {}},
        {7, "TTavrinLine", make<TTavrinLine>, {{"EndCaps", 0}}},
        {8, "TTavrinText", make<TTavrinText>, {{"WordWrap", 1, B}, {"HorzMargin", 0}, {"VertMargin", 0}}},
        {9,
         "TTavrinEditField",
         make<TTavrinEditField>,
         {{"MultiLine", 0, B}, {"WordWrap", 1, B}, {"ScrollBar", 1, B}, {"NumbersOnly", 0, B}}},
        {10, "TTavrinListBox", make<TTavrinListBox>, {{"VariableType", 0}, {"Sorted", 0, B}, {"MultiSelect", 0, B}}},
        {11, "TTavrinComboBox", make<TTavrinComboBox>, {{"VariableType", 0}, {"Sorted", 0, B}, {"UseXPTheme", 0, B}}},
        {12, "TTavrinCheckBox", make<TTavrinCheckBox>, {{"Alignment", 1}, {"UseXPTheme", 1, B}}},
        {13, "TTavrinRadioBtn", make<TTavrinRadioBtn>, {{"Alignment", 1}, {"UseXPTheme", 1, B}}},
        {14,
         "TTavrinWebBrowser",
         make<TTavrinWebBrowser>,
         {{"AllowContextMenu", 1, B},
          {"EnhancedSecurity", 1, B},
          {"HideScrollBars", 0, B},
          {"SilentMode", 0, B},
          {"TrapPopupWindows", 0, B},
          {"ShowToolBar", 0, B},
          {"ShowStatusBar", 0, B}}},
        {15,
         "TTavrinTimer",
         make<TTavrinTimer>,
         {{"AutoStart", 1, B}, {"AutoStop", 1, B}, {"RunOnce", 0, B}, {"Interval", 1000}}},
        {16,
         "TTavrinTrackBar",
         make<TTavrinTrackBar>,
         {{"Minimum", 0},
          {"Maximum", 100},
          {"Value", 0},
          {"Orientation", 0},
          {"TrackWidth", 3},
          {"TrackHeight", 3},
          {"ThumbWidth", 10},
          {"ThumbHeight", 10},
          {"ThumbTransColor", int(kAuto)},
          {"TrackTransColor", int(kAuto)}}},
        {17, "TTavrinRoundRect", make<TTavrinRoundRect>, {}},
        {18,
         "TTavrinMediaPlayer",
         make<TTavrinMediaPlayer>,
         {{"ShowControls", 1, B}, {"PaintMode", 1}, {"Loop", 0, B}}},
        {19,
         "TTavrinAnimator",
         make<TTavrinAnimator>,
         {{"AutoStart", 1, B}, {"AutoRewind", 1, B}, {"AutoSizing", 1, B}, {"LoopCount", 0}}},
        {20, "TTavrinGroup", make<TTavrinGroup>, {}},
        {21, "TTavrinContainer", make<TTavrinContainer>, {{"HorzMargin", 0}, {"VertMargin", 0}}},
        {22,
         "TTavrinFlash",
         make<TTavrinFlash>,
         {{"AutoStart", 1, B},
          {"AutoRewind", 1, B},
          {"AllowScriptAccess", 1, B},
          {"ScaleMode", 0},
          {"Loop", 0, B},
          {"UseFlashLoopSettings", 0, B},
          {"UseBackgroundColor", 0, B},
          {"AllowContextMenu", 0, B}}},
        {23,
         "TTavrinPolygon",
         make<TTavrinPolygon>,
         {{"UseImageRgn", 0, B}, {"TransColor", int(kAuto)}, {"Opacity", 255}}},
        {24, "TTavrinLinkedArticle", make<TTavrinLinkedArticle>, {{"AllowCopy", 0, B}, {"OverrideFont", 0, B}}},
    }};
    return kRows;
}

const CatalogueRow* rowFor(int type)
{
    if (type < description::kFirstObjectType || type > description::kLastObjectType)
        return nullptr;
    return &catalogue()[size_t(type - description::kFirstObjectType)];
}

bool inRange(const QVariant& v, int low, int high)
{
    return v.toInt() >= low && v.toInt() <= high;
}

// Properties whose values the class checks or adjusts; returns false when
// the value is ignored.
bool adjustFamilyValue(TTavrinObj& o, const char* property, QVariant& v)
{
    const int type = o.objType();
    const QByteArrayView p(property);
    if (p == "ImageStyle" && type == 3)
        return inRange(v, 0, 2);
    if (p == "CharCase")
        return inRange(v, 0, 2);
    if (p == "PaintMode")
        return inRange(v, 0, 6);
    if (p == "Orientation")
        return inRange(v, 0, 1);
    if (p == "BevelWidth")
        return inRange(v, 0, 255);
    if (p == "ZoomFactor")
        v = qMax(10, v.toInt());
    if (p == "Interval")
        v = qAbs(v.toLongLong());
    if (p == "Opacity" && type == 23)
        v = qBound(1, v.toInt(), 255);
    if (p == "UseImageRgn")
        v = v.toInt() == 1;
    if (p == "AllowScriptAccess")
        v = !v.toBool();  // the key says enhanced security
    if (p == "Minimum" && o.value("Maximum").toInt() < v.toInt())
        o.setValue("Maximum", v.toInt() + 1);
    if (p == "Maximum" && v.toInt() < o.value("Minimum").toInt())
        o.setValue("Minimum", v.toInt() - 1);
    if (p == "PasswordMode" && v.toBool())
        o.setValue("EditMask", QString());
    if (p == "NumbersOnly" && v.toBool()) {
        o.setValue("EditMask", QString());
        o.setValue("PasswordMode", false);
    }
    return true;
}

QFont::Weight weightOf(int style)
{
    return (style & 1) ? QFont::Bold : QFont::Normal;
}

}  // namespace

TTavrinObj* createCatalogueObject(int type, QWidget* parent, ObjectContext* context)
{
    const CatalogueRow* row = rowFor(type);
    if (!row)
        return nullptr;
    TTavrinObj* o = row->create(parent, context, type);
    for (const Default& d : row->defaults)
        o->setValue(d.property, d.boolean ? QVariant(d.value != 0) : QVariant(d.value));
    return o;
}

QString catalogueClassName(const TTavrinObj& object)
{
    const CatalogueRow* row = rowFor(object.objType());
    return row ? QString::fromLatin1(row->className) : QString();
}

void setObjectProperty(TTavrinObj& o, const char* property, const QVariant& value)
{
    const QByteArrayView p(property);
    if (p == "Name")
        o.setName(value.toString());
    else if (p == "Left")
        o.move(value.toInt(), o.y());
    else if (p == "Top")
        o.move(o.x(), value.toInt());
    else if (p == "Width")
        o.resize(qMax(0, value.toInt()), o.height());
    else if (p == "Height")
        o.resize(o.width(), qMax(0, value.toInt()));
    else if (p == "VisibleState")
        o.setVisibleState(value.toBool());
    else if (p == "EnabledState")
        o.setEnabledState(value.toBool());
    else if (p == "LineColor")
        o.setLineColor(quint32(value.toLongLong()));
    else if (p == "LineWidth")
        o.setLineWidth(value.toInt());
    else if (p == "LineStyle")
        o.setLineStyle(value.toInt());
    else if (p == "FillColor")
        o.setFillColor(quint32(value.toLongLong()));
    else if (p == "FillPattern")
        o.setFillPattern(value.toInt());
    else if (p == "Transparent")
        o.setTransparent(value.toBool());
    else if (p == "TabOrder")
        o.setTabOrder(value.toInt());
    else if (p == "Anchor")
        o.setAnchor(value.toInt());
    else if (p == "Txt")
        o.setTxt(value.toString());
    else if (p == "Hint")
        o.setHint(value.toString());
    else if (p == "HotKey")
        o.setHotKey(value.toInt());
    else if (p.startsWith("Font.")) {
        QFont f = o.font();
        const int n = value.toInt();
        if (p == "Font.Name")
            f.setFamily(value.toString());
        else if (p == "Font.Size")
            f.setPixelSize(qMax(1, (qAbs(n) * 96 + 36) / 72));  // points on a 96-dpi screen
        else if (p == "Font.Style") {
            f.setWeight(weightOf(n));
            f.setItalic(n & 2);
            f.setUnderline(n & 4);
            f.setStrikeOut(n & 8);
        } else if (p == "Font.Color")
            o.setTextColour(quint32(value.toLongLong()));
        else if (p == "Font.Charset")
            o.setValue("Font.Charset", value.toInt() & 0xFF);
        o.setFont(f);
    } else {
        QVariant v = value;
        if (!adjustFamilyValue(o, property, v))
            return;
        o.setValue(property, v);
        if (p == "Y2") {
            if (auto* line = dynamic_cast<TTavrinLine*>(&o))
                line->placeBetweenPoints();
        } else if ((p == "HorzMargin" || p == "VertMargin") && !o.reading()) {
            if (auto* container = dynamic_cast<TTavrinContainer*>(&o))
                container->realign();
        }
        // Text objects and articles apply what changed after reading.
        if (!o.reading()) {
            if (auto* text = dynamic_cast<TTavrinText*>(&o))
                text->propertyChanged(property);
            else if (auto* article = dynamic_cast<TBaseArticle*>(&o))
                article->propertyChanged(property);
        }
    }
}

void applyObjectKey(TTavrinObj& o, const description::KeyRow& row, const description::RecordValue& value)
{
    const char* property = row.propertyFor(o.objType());
    if (!property)
        return;
    QVariant v;
    // Scripts keep their text whatever type the key has in the table.
    if (row.conversion == description::Conversion::Joins || row.type == description::ValueType::Text)
        v = value.text;
    else if (row.type == description::ValueType::Boolean)
        v = value.boolean;
    else
        v = value.integer;
    setObjectProperty(o, property, v);
}

}  // namespace tavrin
