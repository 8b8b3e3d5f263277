#pragma once
// Opens a help file with the desktop's viewer (F1, HelpTopic).
#include <QtCore/QString>

#include "hosts/host_ref.h"

namespace tavrin {

class HelpViewer {
public:
    virtual ~HelpViewer() = default;
    // False with `error` set when the file cannot be shown (no viewer for its
    // format, the viewer failed).
    virtual bool showHelp(const QString& file, const QString& topic, QString& error) = 0;
};

// No desktop: no viewer for any file.
class NullHelpViewer final : public HelpViewer {
public:
    bool showHelp(const QString& file, const QString&, QString& error) override
    {
        error = QStringLiteral("No help viewer is available for \"%1\".").arg(file);
        return false;
    }
};
template <>
HelpViewer& nullHost<HelpViewer>();

}  // namespace tavrin
