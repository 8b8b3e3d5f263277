#pragma once
// What the movie host reads of an SWF file, and the player script it adds.
// The open web player offers no frame navigation and no movie variables to
// its page; for movies of ActionScript 1 and 2 the host therefore adds two
// frame scripts of its own: in the first frame one that offers the page
// the root timeline's frame, frame count, play, stop, go to frame, next and
// previous frame and the movie variables (ExternalInterface callbacks) and
// that stops the movie there the first time (the host plays it), and in
// the last frame one that stops there unless the movie is to loop.
// QtCore only.
#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <optional>

namespace tavrin::swf {

struct MovieInfo {
    int version = 0;
    int frameCount = 0;
    double frameRate = 0;
    int width = 0, height = 0;      // pixels
    bool actionScript3 = false;     // FileAttributes says ActionScript 3
    bool compressed = false;        // "CWS" (zlib)
    bool lzma = false;              // "ZWS": read the header only
};

// The header of an SWF file (and whether it uses ActionScript 3); none when
// `data` is no SWF file or is damaged.
std::optional<MovieInfo> readMovie(const QByteArray& data, QString* error = nullptr);

// The callbacks the added script offers, by name.
namespace callback {
inline constexpr char Frame[] = "tvFrame";           // () -> current frame, from 1
inline constexpr char Total[] = "tvTotal";           // () -> frame count
inline constexpr char Play[] = "tvPlay";             // ()
inline constexpr char Stop[] = "tvStop";             // ()
inline constexpr char Next[] = "tvNext";             // () next frame, stopped
inline constexpr char Previous[] = "tvPrev";         // () previous frame, stopped
inline constexpr char GotoStop[] = "tvGotoStop";     // (frame from 1)
inline constexpr char GotoPlay[] = "tvGotoPlay";     // (frame from 1)
inline constexpr char Get[] = "tvGet";               // (name) -> value
inline constexpr char Set[] = "tvSet";               // (name, value)
inline constexpr char NoLoop[] = "tvNoLoop";         // (on): stop at the last frame
}  // namespace callback

// The movie with the player script added, uncompressed ("FWS"); none when
// it cannot be added (ActionScript 3, LZMA, a damaged file): the movie then
// plays as it is, without the operations the script offers.
std::optional<QByteArray> addPlayerScript(const QByteArray& data);

}  // namespace tavrin::swf
