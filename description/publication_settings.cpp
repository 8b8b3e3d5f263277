/*
 * Fills a settings record with the key table's header defaults, then sets one field per row.
 * apply() sends publication-text rows to the texts map and all other rows through the row's member
 * pointer. embeddedFilePath() finds names only after buildEmbeddedFileMap() has filled the map.
 */
#include "description/publication_settings.h"

#include <QtCore/QStringList>

#include "description/key_table.h"
#include "description/record_reader.h"

namespace tavrin::description {

PublicationSettings::PublicationSettings()
{
    // The defaults live in the key table, next to each key.
    for (const KeyRow& row : keyTable()) {
        // Rows of other targets, and header rows without a default, leave their field at its
        // in-class value.
        if (row.target != KeyTarget::Header || !row.defaultValue)
            continue;
        // All three forms are filled because apply() takes only the one that matches the field's
        // type.
        RecordValue v;
        v.text = QString::fromLatin1(row.defaultValue);
        v.integer = readInteger(QByteArrayView(row.defaultValue));
        v.boolean = readBoolean(QByteArrayView(row.defaultValue));
        apply(row, v);
    }
}

void PublicationSettings::apply(const KeyRow& row, const RecordValue& value)
{
    if (row.target == KeyTarget::PublicationText) {
        QString name = row.name();
        name.chop(1);  // the "="
        texts.insert(name, value.text);
        return;
    }
    std::visit(
        [this, &value](auto member) {
            using M = decltype(member);
            // A member pointer of any other type matches no branch, so the row sets nothing.
            if constexpr (std::is_same_v<M, QString PublicationSettings::*>)
                this->*member = value.text;
            else if constexpr (std::is_same_v<M, qint32 PublicationSettings::*>)
                this->*member = value.integer;
            else if constexpr (std::is_same_v<M, bool PublicationSettings::*>)
                this->*member = value.boolean;
        },
        row.field);
}

void PublicationSettings::buildEmbeddedFileMap()
{
    embeddedFileMap.clear();
    for (const QString& pair : embeddedFiles.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        const qsizetype eq = pair.indexOf(u'=');
        // A line with no "=", or with an empty name (eq 0), is dropped.
        if (eq <= 0)
            continue;
        const QString name = pair.left(eq).toCaseFolded();
        // A repeated name keeps its first path: "A=x" then "a=y" maps "a" to x.
        if (!embeddedFileMap.contains(name))
            embeddedFileMap.insert(name, pair.mid(eq + 1));
    }
}

QString PublicationSettings::embeddedFilePath(const QString& name) const
{
    static const QString kPrefix = QStringLiteral("embedded:\\\\\\");
    if (!name.startsWith(kPrefix, Qt::CaseInsensitive))
        return name;
    // An unlisted name comes back unchanged, with its prefix.
    return embeddedFileMap.value(name.mid(kPrefix.size()).toCaseFolded(), name);
}

}  // namespace tavrin::description
