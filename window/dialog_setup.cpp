/*
 * Fills the interpreter's dialog and pop-up services for one publication and takes them off again.
 * apply() copies the publication's dialog images, help file and texts into a DialogServices
 * record. It builds one DialogLook with the font, an image loader over the image cache and a
 * text-file loader over the container library, and gives it to the Qt dialog host and the pop-up
 * host. It then hangs the record and a pop-up host on the interpreter. setPopupHost() may swap the
 * hung pop-up host at any time, and clear(), which the destructor also runs, takes back what this
 * object hung.
 */
#include "window/dialog_setup.h"

#include <QtCore/QFile>
#include <QtGui/QBitmap>
#include <QtGui/QPainter>
#include <QtWidgets/QWidget>

#include "description/publication_settings.h"
#include "imaging/image_cache.h"
#include "language/interpreter.h"
#include "startup/container_library.h"
#include "window/runtime_dialogs.h"
#include "window/transition_player.h"

namespace tavrin {

DialogSetup::DialogSetup(Interpreter& interpreter, RuntimeDialogs& door) : interpreter_(interpreter), door_(door)
{}

DialogSetup::~DialogSetup()
{
    // Closes the floating windows and unhangs this object's record and hosts before the members
    // they point into are destroyed.
    clear();
}

void DialogSetup::apply(const description::PublicationSettings& settings, const QString& appTitle, ImageCache* images,
                        std::function<QRect()> pageArea, bool hoverMode)
{
    // The record is filled anew on each apply, so a switch to another publication overwrites every
    // field set here.
    services_.host = door_;
    services_.help = help_;
    services_.appTitle = appTitle;
    services_.alertBoxImage = settings.alertBoxImage;
    services_.msgBoxImage = settings.msgBoxImage;
    services_.exitBoxImage = settings.exitBoxImage;
    services_.helpFile = settings.helpFile;
    services_.texts = settings.texts;
    // The texts go to the door directly as well as through the record.
    door_.setPublicationTexts(settings.texts);

    DialogLook look;
    // An empty font name or a size of zero or less keeps DialogLook's default, while style and
    // charset are always copied.
    if (!settings.customFontName.isEmpty())
        look.fontName = settings.customFontName;
    if (settings.customFontSize > 0)
        look.fontSize = settings.customFontSize;
    look.fontStyle = settings.customFontStyle;
    look.charset = settings.customCharset;
    // Dialog images through the image cache, with the runtime's
    // transparent-colour convention as the mask.
    look.loadImage = [images](const QString& name) -> QPixmap {
        // With no cache or an empty name the loader returns a null pixmap, and so does a name the
        // cache cannot give.
        if (!images || name.isEmpty())
            return QPixmap();
        const CachedImage cached = images->getImage(name, false, kOwnTransparentColour);
        if (cached.isNull())
            return QPixmap();
        QPixmap pixmap = QPixmap::fromImage(cached.image());
        // A region without an alpha channel becomes a 1-bit mask. The whole mask is cleared, then
        // only the region is painted set, so pixels outside the region are transparent.
        if (cached.hasRegion && !cached.hasAlpha()) {
            QBitmap mask(pixmap.size());
            mask.fill(Qt::color0);
            QPainter p(&mask);
            p.setClipRegion(cached.region);
            p.fillRect(mask.rect(), Qt::color1);
            p.end();
            pixmap.setMask(mask);
        }
        return pixmap;
    };
    // Text files for the text windows: an embedded member, else the file
    // the publication names.
    ContainerLibrary* library = interpreter_.services().library;
    // A name the library holds as a member is read from memory, and a failed member load returns
    // false without trying the disk. Any other name is resolved by the library's resolver, or used
    // as given when there is no library, and read from disk.
    look.loadFile = [library](const QString& name, QByteArray& data) {
        QString path = name;
        if (library) {
            const QString member = library->resolveMemberName(name);
            if (library->findMember(member)) {
                MemoryResult loaded = library->loadMemberToMemory(member);
                if (loaded.code != 0)
                    return false;
                data = std::move(loaded.data);
                return true;
            }
            path = library->resolver().resolve(name);
        }
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly))
            return false;
        data = in.readAll();
        return true;
    };
    // Only a door that is a MessageBoxDialogs has a Qt dialog host to take the look.
    if (auto* qt = dynamic_cast<MessageBoxDialogs*>(&door_))
        qt->qt().setLook(look);
    popups_.setLook(look);
    popups_.setPageArea(std::move(pageArea));
    Interpreter* interpreter = &interpreter_;
    // The player keeps the interpreter, not its services, so each transition uses the effects,
    // random source and clock current when it plays.
    popups_.setEffectPlayer([interpreter](QWidget& window, const QImage& before, const QImage& after,
                                          const QString& effect, int speed) {
        TransitionPlay play;
        play.effect = effect;
        // The transition takes its speed as text, so the integer is turned into decimal digits.
        play.speedText = QString::number(speed);
        play.oldImage = before;
        play.newImage = after;
        EngineServices& services = interpreter->services();
        playTransition(window, window.rect(), play, *services.effects, *services.random, *services.clock);
    });
    popups_.setHoverMode(hoverMode);
    popups_.setInterpreter(&interpreter_);
    // The record and host are hung last, once the pop-up host is fully set up. A host given to
    // setPopupHost() wins over the Qt pop-up host.
    interpreter_.services().dialogs = services_;
    interpreter_.services().popups = popupHost_ ? *popupHost_ : popups_;
}

void DialogSetup::setPopupHost(PopupHost* host)
{
    // The host apply() hung, or would hang, under the setting before this call.
    PopupHost* hung = popupHost_ ? popupHost_ : &popups_;
    popupHost_ = host;
    // Already applied: the new host replaces the one hung now.
    if (interpreter_.services().popups.is(*hung))
        interpreter_.services().popups = host ? *host : popups_;
}

void DialogSetup::clear(bool closeWindows)
{
    // With closeWindows false the floating windows stay open across a publication switch.
    if (closeWindows)
        popups_.closeAll();
    // Each reset names this object's own record or host, and both pop-up hosts it may have hung
    // are tried.
    interpreter_.services().dialogs.resetIf(services_);
    interpreter_.services().popups.resetIf(popups_);
    if (popupHost_)
        interpreter_.services().popups.resetIf(*popupHost_);
}

}  // namespace tavrin
