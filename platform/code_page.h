#pragma once
// The publication's code page. Publication bytes (the description, member
// names, files that scripts read and write) are decoded here, at the boundary;
// everything inside the runtime is QString.
#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <QtCore/QString>
#include <array>
#include <memory>

class QTextCodec;

namespace tavrin {

class CodePage {
public:
    // Windows-1252, the default of every publication.
    CodePage();
    // A Windows code page number (1250, 1251, ...) or a codec name. Unknown
    // names fall back to Windows-1252 and report false through ok().
    explicit CodePage(const QString& name);

    QString decode(QByteArrayView bytes) const;
    // Characters the code page cannot hold become '?', as the Windows
    // conversion does; `lossless` (when given) tells whether any did.
    QByteArray encode(const QString& text, bool* lossless = nullptr) const;
    // The character with code n (0..255) in this code page, used for [#n].
    QChar character(unsigned char n) const { return table_[n]; }
    QString name() const { return name_; }
    bool ok() const { return ok_; }

    static const CodePage& windows1252();

private:
    void buildTable();
    QString name_;
    bool ok_ = true;
    bool singleByte_ = true;
    QTextCodec* codec_ = nullptr;  // owned by Qt's codec registry
    std::array<QChar, 256> table_{};
};

}  // namespace tavrin
