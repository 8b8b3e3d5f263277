#pragma once
// Flash movies played by Ruffle, the open Flash player compiled to
// WebAssembly, in a web view inside the Flash object. The player's files
// are those the build fetched from the npm registry; the page that hosts
// the player, and the movies, are written into a private folder and loaded
// from file:// (the web engine does not let its pages fetch() from custom
// schemes). The page talks back through console messages that carry a
// secret token: FSCommands, the movie's readiness and its play state.
#include <QtCore/QString>

#include <memory>

#include "hosts/movie_host.h"

namespace tavrin {

class RuffleMovieHost final : public MovieHost {
public:
    // The player from playerFolder().
    RuffleMovieHost();
    // The player from `folder` (empty: none).
    explicit RuffleMovieHost(const QString& folder);
    ~RuffleMovieHost() override;

    bool available() override;
    QString unavailableReason() const override { return reason_; }
    std::unique_ptr<MovieControl> createControl(QWidget* parent) override;

    // The folder of the player's files (ruffle.js and its WebAssembly); the
    // first of: $TAVRIN_RUFFLE_DIR, "flash-player" beside the program,
    // "../share/tavrin/flash" from the program (installed), the build
    // tree's copy.
    // Empty when none holds the player.
    static QString playerFolder();
    // Installs this host as the program's player (setMovieHostMaker).
    static void install();

    // The player's folder and the private folder of the pages, shared by
    // the host and its controls.
    struct Shared;

private:
    std::shared_ptr<Shared> shared_;
    QString folder_;
    bool decided_ = false;
    bool available_ = false;
    QString reason_;
};

}  // namespace tavrin
