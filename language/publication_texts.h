#pragma once
// The publication texts (the L_... keys of the description) with the text
// shown where a publication leaves one absent. The runtime these keys come
// from showed an empty caption for an absent key; a button without a caption
// cannot be read, so the usual English text stands in. One table; callers
// look texts up by key. QtCore only.
#include <QtCore/QMap>
#include <QtCore/QString>

#include <array>
#include <string_view>

namespace tavrin {

struct PublicationTextRow {
    std::string_view key;
    std::string_view english;
};

inline constexpr std::array<PublicationTextRow, 35> kPublicationTexts{{
    {"L_OK", "OK"},
    {"L_CANCEL", "Cancel"},
    {"L_YES", "Yes"},
    {"L_NO", "No"},
    {"L_CLOSE", "Close"},
    {"L_ERRORTITLE", "Error"},
    {"L_FINDTITLE", "Find"},
    {"L_FINDPROMPT", "Find what:"},
    {"L_FINDFIRST", "Find"},
    {"L_FINDNEXT", "Find Next"},
    {"L_FINDERROR", "The text was not found."},
    {"L_PWORDTITLE", "Password"},
    {"L_PWORDMSG", "This publication is protected by a password."},
    {"L_PWORDPROMPT", "Password:"},
    {"L_PWORDERROR", "The password is not correct."},
    {"L_MEDIAERROR", "The media file cannot be played."},
    {"L_INTERNETERROR", "No connection to the Internet is available."},
    {"L_ABORTFUNCTION", "Abort"},
    {"L_EXTRACTERROR", "The file cannot be extracted."},
    {"L_INSTDIRPROMPT", "Install to this folder:"},
    {"L_INSTFOLDERPROMPT", "Program folder:"},
    {"L_INSTRUNPROMPT", "Run the program now?"},
    {"L_INSTDISKPROMPT", "Please insert the next disk."},
    {"L_INSTDISKERROR", "The disk cannot be read."},
    {"L_INSTGENERROR", "The installation failed."},
    {"L_INSTEXITPROMPT", "Cancel the installation?"},
    {"L_INSTWINTITLE", "Setup"},
    {"L_INSTPROGTITLE", "Installing"},
    {"L_INSTSUBTITLE", "Please wait while the files are installed."},
    {"L_SENDEMAIL", "Sending e-mail..."},
    {"L_MAILSERVER", "Mail server:"},
    {"L_COPY", "Copy"},
    {"L_SELECTALL", "Select All"},
    {"L_DONWLOADFILE", "Downloading file..."},
    {"L_PLEASEWAIT", "Please wait..."},
}};

// The English text of a key; empty for a key not in the table.
inline QString englishPublicationText(QStringView key)
{
    for (const PublicationTextRow& row : kPublicationTexts)
        if (key.compare(QLatin1String(row.key.data(), qsizetype(row.key.size())), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(row.english.data(), qsizetype(row.english.size()));
    return QString();
}

// The publication's text for `key` ("L_OK"), or the English text when the
// publication leaves it absent or empty. `texts` is keyed as the description
// loader stores it (the key name as in the table).
inline QString publicationText(const QMap<QString, QString>& texts, QStringView key)
{
    const QString given = texts.value(key.toString());
    return given.isEmpty() ? englishPublicationText(key) : given;
}

}  // namespace tavrin
