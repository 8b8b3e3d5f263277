#pragma once
// The large description two benchmarks read and load (pages of mixed
// objects, each with a caption, a font, a colour, a script and a variable),
// and their shared reference: splitting a description into KEY=VALUE
// records in tight C++ (key upper-cased into a buffer, value a view).
#include <benchmark/benchmark.h>

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>

#include <algorithm>
#include <cstring>

namespace tavrin::bench {

// `header` comes first (title, screen, start-up script, MASTERPAGE).
inline QByteArray largeDescription(const QByteArray& header, int pages, int objectsPerPage)
{
    QByteArray out = header;
    for (int p = 1; p <= pages; ++p) {
        out += "NEWPAGE=Page " + QByteArray::number(p) +
            "\r\nPAGECOLOR=16777215\r\nPGENTERACTION=SetVar \"[Visited]\" \"[Visited]+1\"\r\n";
        for (int o = 0; o < objectsPerPage; ++o) {
            const QByteArray n = QByteArray::number(o);
            out += "OBJECTTYPE=" + QByteArray::number(3 + o % 6) + "\r\nNAME=Obj" + n +
                "\r\nX=" + QByteArray::number(o * 10) + "\r\nY=" + QByteArray::number(o * 7) +
                "\r\nW=120\r\nH=24\r\nTEXT=Caption " + n +
                "\r\nFONT=Arial\r\nTEXTCOLOR=$00FF0000\r\n"
                "OBJACTION=If \"[A]\" \"=\" \"1\"\xB6  GotoPage \"Page 2\"\xB6"
                "EndIf\r\nVARNAME=Var" +
                n + "\r\n";
        }
    }
    return out;
}

// The reference reader: the number of records in `d`.
inline qint64 splitRecordsReference(const QByteArray& d)
{
    const char* p = d.constData();
    const char* end = p + d.size();
    qint64 records = 0;
    while (p < end) {
        const char* eol = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
        const char* lineEnd = eol ? eol : end;
        const char* stop = lineEnd > p && lineEnd[-1] == '\r' ? lineEnd - 1 : lineEnd;
        const char* eq = static_cast<const char*>(std::memchr(p, '=', size_t(stop - p)));
        char key[32];
        const qsizetype keySize = std::min<qsizetype>((eq ? eq : stop) - p, sizeof key);
        for (qsizetype i = 0; i < keySize; ++i)
            key[i] = (p[i] >= 'a' && p[i] <= 'z') ? char(p[i] - 32) : p[i];
        benchmark::DoNotOptimize(key);
        QByteArrayView value = eq ? QByteArrayView(eq + 1, stop - eq - 1) : QByteArrayView();
        benchmark::DoNotOptimize(value);
        ++records;
        p = eol ? eol + 1 : end;
    }
    return records;
}

}  // namespace tavrin::bench
