#pragma once
// Cartoons (PlayCartoonFile): a film strip whose frames are shown one after
// another while the picture travels in a straight line over the page area.
// The media actions keep the cartoon in the media list as a window of its
// own (closing the item ends the cartoon); the window layer plays it on the
// publication clock. Without a window nothing is played. QtCore only.
#include <QtCore/QPoint>
#include <QtCore/QString>

#include <functional>
#include <memory>

#include "hosts/host_ref.h"
#include "hosts/media_host.h"

namespace tavrin {

// The message number of a film strip that cannot be played ("Invalid file
// format!").
constexpr int kCartoonFormatError = 106;

struct CartoonRequest {
    QString file;  // the publication's name of the film strip
    // Centres of the frame at the start and end of the travel, in page-area
    // coordinates; -1 takes the defaults of the page area.
    QPoint start{-1, -1};
    QPoint end{-1, -1};
    int cycles = 1;   // frame sequences played when the cartoon does not travel
    bool loop = false;
    int frameDelay = 0;  // milliseconds
};

struct CartoonStart {
    std::unique_ptr<VideoWindow> cartoon;  // null when nothing plays
    int error = 0;                         // kCartoonFormatError, or 0
};

class CartoonHost {
public:
    virtual ~CartoonHost() = default;
    // Starts the cartoon; `ended` is called (never from inside this call)
    // when it has run its course.
    virtual CartoonStart play(const CartoonRequest& request, std::function<void()> ended) = 0;
};

class NullCartoonHost final : public CartoonHost {
public:
    CartoonStart play(const CartoonRequest&, std::function<void()>) override { return {}; }
};
template <>
CartoonHost& nullHost<CartoonHost>();

}  // namespace tavrin
