#pragma once
// What variable code needs from the publication's embedded file library:
// the member name resolution of file parameters, the test-run name map, and
// reading a member or a file for LoadVariables. ContainerFiles adapts the
// real library; tests use a fake.
#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QString>
#include <optional>

namespace tavrin {

class ContainerLibrary;

class PublicationFiles {
public:
    virtual ~PublicationFiles() = default;
    // The full name of the first member named ":" + name or whose file-name
    // part is `name` (case-insensitive); `name` itself when none matches.
    virtual QString resolveMemberName(const QString& name) const = 0;
    // In a test run, "embedded:\\\name" becomes the mapped file path.
    virtual QString mapTestRunName(const QString& name) const { return name; }
    // A member's content; nullopt when `name` is no member.
    virtual std::optional<QByteArray> loadMember(const QString& name) const { return std::nullopt; }
    // The host path of a publication file name.
    virtual QString hostPath(const QString& name) const { return name; }
};

class ContainerFiles : public PublicationFiles {
public:
    // `testRunNames`: the test run's embedded files, case-folded name ->
    // file path (the description's list); empty outside a test run.
    explicit ContainerFiles(ContainerLibrary& library, QHash<QString, QString> testRunNames = {})
        : library_(library), testRunNames_(std::move(testRunNames))
    {
    }
    QString resolveMemberName(const QString& name) const override;
    QString mapTestRunName(const QString& name) const override;
    std::optional<QByteArray> loadMember(const QString& name) const override;
    QString hostPath(const QString& name) const override;

private:
    ContainerLibrary& library_;
    QHash<QString, QString> testRunNames_;
};

}  // namespace tavrin
