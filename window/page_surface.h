#pragma once
// TTavrinBackground: the page surface. It fills its page, paints the page's
// background (solid colour, two-colour gradient or wallpaper) and owns the
// page's objects.
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

namespace tavrin {

class ImageCache;

enum class BackgroundStyle { pbSolid = 0, pbGradient = 1, pbWallpaper = 2 };
enum class GradientAngle { G_Horz = 0, G_Vert = 1 };
enum class WallpaperStyle { wsTile = 0, wsCenter = 1, wsStretched = 2 };

// What a surface paints; the master surface takes the page's copy while it
// stands behind that page.
struct PageBackground {
    quint32 color = 0x00FFFFFF;  // 0x00BBGGRR
    BackgroundStyle style = BackgroundStyle::pbSolid;
    quint32 gradientColor1 = 0x00FF0000;
    quint32 gradientColor2 = 0x000000FF;
    GradientAngle gradientAngle = GradientAngle::G_Vert;
    QString wallpaperFile;
    WallpaperStyle wallpaperStyle = WallpaperStyle::wsTile;
};

// Fills `area` with the background; a wallpaper that cannot be had fills
// with the colour.
void paintPageBackground(QPainter& painter, const QRect& area, const PageBackground& background, ImageCache* images);

class TTavrinBackground : public QWidget {
public:
    explicit TTavrinBackground(QWidget* page, ImageCache* images);

    PageBackground background;
    QString effect, effectOptions;
    bool showMasterPage = true;
    QString enterAction, exitAction;
    QString palette;  // PAGEPALETTE= as given; a true-colour screen needs no palette

    // Sets a page key's property by its name in the key table.
    void setPageProperty(const char* property, const QString& text, qint32 integer, bool boolean);

    // The master surface stands behind this page: the page paints nothing of
    // its own background, and takes the mouse only where one of its objects
    // lies, so the master page's objects get it everywhere else.
    void setBehindMaster(bool on);
    bool behindMaster() const { return behindMaster_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void childEvent(QChildEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Qt gives the mouse to the topmost widget whose area holds the point,
    // whether it paints there or not; while the surface stands over the
    // master page, its area is only its objects'.
    void updateMouseArea();

    ImageCache* images_;
    bool behindMaster_ = false;
};

}  // namespace tavrin
