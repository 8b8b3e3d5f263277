/*
 * Test doubles for the variable store's interfaces. Each records calls as text in a public list or
 * answers from public tables that the test fills in, so assertions compare plain QStringList and
 * QHash contents.
 */
#pragma once
// Fakes for the seams of the variable store.
#include "variables/publication_files.h"
#include "variables/system_variables.h"
#include "variables/variable_events.h"

#include <QtCore/QHash>
#include <QtCore/QStringList>

namespace tavrin::test {

struct RecordingListener : VariableChangeListener {
    QStringList changes;  // "NAME=value"
    void variableChanged(const QString& name, const QString& value) override { changes.append(name + u'=' + value); }
};

struct RecordingDebugLink : VariableDebugLink {
    bool active = true;
    QStringList events;
    bool isActive() const override { return active; }
    void variableAdded(const QString& n, const QString& v) override { events.append("add " + n + "=" + v); }
    void variableUpdated(const QString& n, const QString& v) override { events.append("set " + n + "=" + v); }
    void variableDeleted(const QString& n) override { events.append("del " + n); }
    void variablesCleared() override { events.append("clear"); }
    void errorMessage(const QString& t) override { events.append("error " + t); }
};

struct RecordingErrorDialog : ErrorDialogHost {
    QStringList shown;
    void showErrorDialog(const QString& text) override { shown.append(text); }
};

struct FakeSystemHost : SystemVariableHost {
    QHash<int, QString> values;
    QStringList writes;
    std::optional<int> pageIndex;
    std::optional<QString> readSystemVariable(SystemVariable v) override
    {
        // An absent entry returns nullopt, so the store's own fallback applies.
        auto it = values.constFind(int(v));
        if (it == values.constEnd())
            return std::nullopt;
        return *it;
    }
    void writeSystemVariable(SystemVariable v, const QString& value) override
    {
        // Records the table's spelling of the name, then stores the value so a later read returns
        // it.
        writes.append(QString::fromUtf16(systemVariableTable()[size_t(v)].name) + u'=' + value);
        values.insert(int(v), value);
    }
    std::optional<int> currentPageIndex() override { return pageIndex; }
};

struct FakePublicationFiles : PublicationFiles {
    QStringList members;  // full member names
    QHash<QString, QByteArray> contents;
    QHash<QString, QString> testRunMap;
    QString resolveMemberName(const QString& name) const override
    {
        // A member matches if it equals ':' plus the name, or if its part after the last '\' or
        // ':' equals the name, ignoring case. The first match wins, and no match returns the name
        // unchanged.
        for (const QString& m : members) {
            if (m.compare(u':' + name, Qt::CaseInsensitive) == 0)
                return m;
            const auto cut = std::max(m.lastIndexOf(u'\\'), m.lastIndexOf(u':'));
            if (m.mid(cut + 1).compare(name, Qt::CaseInsensitive) == 0)
                return m;
        }
        return name;
    }
    // Names missing from the map come back as given.
    QString mapTestRunName(const QString& name) const override { return testRunMap.value(name, name); }
    std::optional<QByteArray> loadMember(const QString& name) const override
    {
        // Only names put in contents load; any other name yields nullopt.
        auto it = contents.constFind(name);
        if (it == contents.constEnd())
            return std::nullopt;
        return *it;
    }
};

}  // namespace tavrin::test
