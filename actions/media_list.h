#pragma once
// The sounds and videos the media actions play (the media list), newest
// first, and the devices MCI command strings opened by alias. Every playing
// item is kept here so that it can be found, stopped and cleaned up; the
// runtime owns one per publication and closes everything when it ends.
#include <QtCore/QString>

#include <functional>
#include <list>
#include <map>
#include <memory>
#include <vector>

#include "hosts/host_ref.h"
#include "hosts/media_host.h"

namespace tavrin {

// Play modes of the options word.
namespace media_mode {
constexpr int Once = 0;
constexpr int Wait = 1;
constexpr int Loop = 2;
}  // namespace media_mode

// Kinds of items.
namespace media_kind {
constexpr int Mci = 0;
constexpr int Cartoon = 2;
constexpr int SimpleSound = 3;  // a looping wave file
}  // namespace media_kind

struct MediaRecord {
    quint64 id = 0;
    int mode = media_mode::Once;
    QString file;  // the full path, upper-cased
    QString name;  // the file name without folder
    int kind = media_kind::Mci;
    bool video = false;
    int loops = 0;
    QString alias;  // "TVMedia" and a number
    std::unique_ptr<MediaDevice> device;
    std::unique_ptr<VideoWindow> window;
};

// A device opened by an MCI command string, under its alias.
struct MciDevice {
    QString alias;
    QString file;
    QString type;
    std::unique_ptr<MediaDevice> device;
    // The completion notice asked for by the last "notify".
    bool notify = false;
};

class MediaList {
public:
    MediaList() = default;
    ~MediaList();
    MediaList(const MediaList&) = delete;
    MediaList& operator=(const MediaList&) = delete;

    // The newest item with that file name (without folder, any case).
    MediaRecord* findByName(const QString& name);
    bool contains(quint64 id) const;
    // Adds an item in front; its id and alias are given here. Aliases are
    // unique per open (a counter), never the clock's tick.
    MediaRecord& add(std::unique_ptr<MediaRecord> record);
    // Closes the item: it leaves the list, its video window goes, a looping
    // item that plays is stopped, and its device is closed.
    void close(quint64 id);
    // Closes every item `which` selects (all when empty).
    void closeWhere(const std::function<bool(const MediaRecord&)>& which = {});
    int count() const { return int(items_.size()); }
    const std::list<std::unique_ptr<MediaRecord>>& items() const { return items_; }

    // The device's completion notice for item `id` (loop restarts, other
    // ends close the item; "aborted" leaves it alone).
    void completed(quint64 id, MediaCompletion how);

    // MCI devices by alias (case-insensitive).
    std::map<QString, MciDevice>& mciDevices() { return mci_; }
    MciDevice* mciDevice(const QString& alias);
    // The next number for an alias of our own.
    quint64 nextNumber() { return ++counter_; }

    // The publication ends: everything closes.
    void clear();

private:
    // Closes the item from inside its device's completion: the device is
    // kept (closed) until the list changes next, since it is still in the
    // call that reported.
    void retire(quint64 id);

    std::list<std::unique_ptr<MediaRecord>> items_;
    std::vector<std::unique_ptr<MediaRecord>> retired_;
    std::map<QString, MciDevice> mci_;  // keyed by the lower-cased alias
    quint64 counter_ = 0;
};
template <>
MediaList& nullHost<MediaList>();

}  // namespace tavrin
