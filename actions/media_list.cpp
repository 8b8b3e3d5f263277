/*
 * Tracks the media items that play in a std::list, newest first, and the devices opened by MCI
 * command strings in a map keyed by lower-cased alias. A record always leaves the list before its
 * device is shut, and shut clears the device's handlers first, so no completion reports into a
 * list that is changing. An item that ends on its own through completed() is retired rather than
 * destroyed, because its device is still inside the reporting call; retired records are freed on
 * the next add, closeWhere or clear.
 */
#include "actions/media_list.h"

namespace tavrin {

template <>
MediaList& nullHost<MediaList>()
{
    // One function-local static list, created on first use and shared by every caller.
    static MediaList list;
    return list;
}

MediaList::~MediaList()
{
    clear();
}

MediaRecord* MediaList::findByName(const QString& name)
{
    for (const auto& r : items_)
        if (r->name.compare(name, Qt::CaseInsensitive) == 0)
            return r.get();
    return nullptr;
}

bool MediaList::contains(quint64 id) const
{
    for (const auto& r : items_)
        if (r->id == id)
            return true;
    return false;
}

MediaRecord& MediaList::add(std::unique_ptr<MediaRecord> record)
{
    // Freeing earlier retired records is allowed here, since their devices are no longer
    // reporting.
    retired_.clear();
    record->id = nextNumber();
    // Id 7 gives the alias TVMedia7.
    record->alias = QStringLiteral("TVMedia") + QString::number(record->id);
    items_.push_front(std::move(record));
    return *items_.front();
}

namespace {

void shut(MediaRecord& r)
{
    r.window.reset();
    if (r.device) {
        // The handlers go first: closing must not report back into a list
        // that is being changed.
        r.device->setCompletionHandler({});
        r.device->setFrameHandler({});
        if (r.device->mode() == MediaMode::Playing || r.device->mode() == MediaMode::Paused)
            r.device->stop();
        r.device->close();
    }
}

}  // namespace

void MediaList::close(quint64 id)
{
    for (auto it = items_.begin(); it != items_.end(); ++it)
        if ((*it)->id == id) {
            // Taken out of the list before it is shut, so it is no longer listed while its device
            // closes.
            std::unique_ptr<MediaRecord> r = std::move(*it);
            items_.erase(it);
            shut(*r);
            return;
        }
}

void MediaList::closeWhere(const std::function<bool(const MediaRecord&)>& which)
{
    retired_.clear();
    std::list<std::unique_ptr<MediaRecord>> closing;
    // Selected records are moved out first and shut only after the loop, so no device is touched
    // mid-iteration; an empty `which` selects all.
    for (auto it = items_.begin(); it != items_.end();) {
        if (!which || which(**it)) {
            closing.push_back(std::move(*it));
            it = items_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& r : closing)
        shut(*r);
}

void MediaList::completed(quint64 id, MediaCompletion how)
{
    MediaRecord* r = nullptr;
    for (const auto& item : items_)
        if (item->id == id)
            r = item.get();
    // An unknown id or an aborted end leaves everything as it is.
    if (!r || how == MediaCompletion::Aborted)
        return;
    // Only a successful end of a looping item with a device restarts it; if play fails it is
    // retired like any other end.
    if (how == MediaCompletion::Successful && r->mode == media_mode::Loop && r->device) {
        r->device->seek(0);
        if (r->device->play()) {
            ++r->loops;
            return;
        }
    }
    retire(id);
}

void MediaList::retire(quint64 id)
{
    for (auto it = items_.begin(); it != items_.end(); ++it)
        if ((*it)->id == id) {
            std::unique_ptr<MediaRecord> r = std::move(*it);
            items_.erase(it);
            shut(*r);
            retired_.push_back(std::move(r));
            return;
        }
}

MciDevice* MediaList::mciDevice(const QString& alias)
{
    auto it = mci_.find(alias.toLower());
    return it == mci_.end() ? nullptr : &it->second;
}

void MediaList::clear()
{
    closeWhere();
    retired_.clear();
    // MCI devices are closed but not stopped first, then forgotten.
    for (auto& [alias, d] : mci_)
        if (d.device) {
            d.device->setCompletionHandler({});
            d.device->close();
        }
    mci_.clear();
}

}  // namespace tavrin
