/*
 * Keeps embedded members in a hash keyed by the case-folded name, so every lookup ignores case. An
 * unknown name gives an empty optional from the two queries. extractToFile writes a member to a
 * host path and reports failures through error.
 */
#pragma once
// Embedded members held in memory, for the file action tests.
#include <QtCore/QFile>
#include <QtCore/QHash>

#include "actions/embedded_files.h"

namespace tavrin::test {

class FakeEmbeddedFiles : public EmbeddedFiles {
public:
    // Adding the same name again replaces the earlier data.
    void add(const QString& name, const QByteArray& data) { members_.insert(name.toCaseFolded(), data); }
    std::optional<qint64> memberSize(const QString& name) override
    {
        auto it = members_.constFind(name.toCaseFolded());
        if (it == members_.constEnd())
            return std::nullopt;
        return it->size();
    }
    std::optional<QByteArray> memberData(const QString& name, QString* error) override
    {
        auto it = members_.constFind(name.toCaseFolded());
        if (it == members_.constEnd())
            return std::nullopt;
        // error is left untouched. A missing member is signalled only by the empty optional.
        return *it;
    }
    bool extractToFile(const QString& name, const QString& hostTarget, QString* error) override
    {
        auto it = members_.constFind(name.toCaseFolded());
        if (it == members_.constEnd()) {
            *error = QStringLiteral("File does not exist.");
            return false;
        }
        QFile f(hostTarget);
        // A failed open and a short write both report Access denied!.
        if (!f.open(QIODevice::WriteOnly) || f.write(*it) != it->size()) {
            *error = QStringLiteral("Access denied!");
            return false;
        }
        return true;
    }

private:
    QHash<QString, QByteArray> members_;
};

}  // namespace tavrin::test
