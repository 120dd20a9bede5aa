/*
 * Reads back .xlsx workbooks for tests by pulling single zip entries out of the file and parsing
 * their XML with Qt's stream reader. workbookPart returns one raw entry. workbookRows reads the
 * shared-string table first, because cells of type "s" in sheet1.xml only hold an index into it.
 * It then places each cell's text by its reference. openpyxlRows reads the same file independently
 * through a python3 subprocess, so a test can compare the two readings.
 */
#include "support/Workbook.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <zlib.h>

namespace testsupport {

namespace {

// One entry of a zip archive, inflated. Walks the local file headers; the workbook writer puts
// the sizes into them.
QByteArray zipEntry(const QByteArray &zip, const QByteArray &name)
{
    int pos = 0;
    // Scanning stops at the first bytes that are not a local file header, so entries are found
    // only while headers follow one another directly; a missing name yields an empty array.
    while (pos + 30 <= zip.size() && zip.mid(pos, 4) == QByteArray("PK\x03\x04", 4)) {
        auto u16 = [&](int at) { return quint16(uchar(zip[at]) | uchar(zip[at + 1]) << 8); };
        auto u32 = [&](int at) { return quint32(u16(at) | quint32(u16(at + 2)) << 16); };
        const int method = u16(pos + 8);
        const quint32 compressed = u32(pos + 18);
        const quint32 size = u32(pos + 22);
        const int nameLength = u16(pos + 26), extraLength = u16(pos + 28);
        const QByteArray entryName = zip.mid(pos + 30, nameLength);
        // Entry data starts after the 30-byte fixed header, the name and the extra field.
        const int data = pos + 30 + nameLength + extraLength;
        if (entryName == name) {
            const QByteArray raw = zip.mid(data, int(compressed));
            if (method == 0)
                return raw;
            // The buffer is sized from the header's uncompressed size; only when that is zero does
            // it fall back to a guess of 20 times the compressed size plus 1024.
            QByteArray out(int(size > 0 ? size : raw.size() * 20 + 1024), '\0');
            z_stream stream{};
            // A negative window size tells zlib the input is raw deflate data with no zlib header
            // or trailer, as zip stores it.
            inflateInit2(&stream, -MAX_WBITS);
            stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(raw.constData()));
            stream.avail_in = uInt(raw.size());
            stream.next_out = reinterpret_cast<Bytef *>(out.data());
            stream.avail_out = uInt(out.size());
            inflate(&stream, Z_FINISH);
            out.resize(int(stream.total_out));
            inflateEnd(&stream);
            return out;
        }
        // Skipping by the compressed size lands on the next local header.
        pos = data + int(compressed);
    }
    return {};
}

// A cell text as Excel reads it: "_xHHHH_" stands for the character with that code (so the writer
// escapes control characters that way, and a literal "_x0041_" must reach the file as "_x005F_x0041_").
QString excelText(const QString &stored)
{
    static const QRegularExpression escape(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString out;
    qsizetype from = 0;
    // For example, "a_x0041_b" becomes "aAb", and text outside matches is copied unchanged.
    for (auto it = escape.globalMatch(stored); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(stored).mid(from, m.capturedStart() - from);
        out += QChar(char16_t(m.captured(1).toUShort(nullptr, 16)));
        from = m.capturedEnd();
    }
    out += QStringView(stored).mid(from);
    return out;
}

// Each <si> item may hold several <t> runs; they are joined into one string, and the list position
// is the index that cells of type "s" refer to.
QStringList sharedStrings(const QByteArray &part)
{
    QStringList shared;
    QXmlStreamReader xml(part);
    QString current;
    bool inItem = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"si") {
            inItem = true;
            current.clear();
        } else if (xml.isStartElement() && xml.name() == u"t" && inItem) {
            current += xml.readElementText();
        } else if (xml.isEndElement() && xml.name() == u"si") {
            shared.append(excelText(current));
            inItem = false;
        }
    }
    return shared;
}

} // namespace

QByteArray workbookPart(const QString &path, const QString &part)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return zipEntry(file.readAll(), part.toUtf8());
}

QList<QStringList> workbookRows(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray zip = file.readAll();
    const QStringList shared = sharedStrings(zipEntry(zip, "xl/sharedStrings.xml"));
    QList<QStringList> rows;
    QXmlStreamReader xml(zipEntry(zip, "xl/worksheets/sheet1.xml"));
    // Row and column start at -1 and are set by each <c> before its <v> or <t> is reached.
    int row = -1, column = -1;
    QString type;
    auto put = [&](const QString &text) {
        // Missing rows and columns are filled with empty texts, so gaps keep later cells at their
        // positions.
        while (rows.size() <= row)
            rows.append(QStringList());
        QStringList &cells = rows[row];
        while (cells.size() <= column)
            cells.append(QString());
        cells[column] = text;
    };
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"c") {
            const QString ref = xml.attributes().value(QStringLiteral("r")).toString();
            column = 0;
            int i = 0;
            // Letters are read as base 26 with A=1; "AB3" gives 1*26+2=28, then column 27 and row
            // 2 after the shifts to zero-based indices.
            while (i < ref.size() && ref[i].isLetter())
                column = column * 26 + (ref[i++].unicode() - u'A' + 1);
            column -= 1;
            row = ref.mid(i).toInt() - 1;
            type = xml.attributes().value(QStringLiteral("t")).toString();
        } else if (xml.name() == u"v") {
            const QString v = xml.readElementText();
            // An index outside the shared table gives an empty text, because QList::value returns
            // a default value.
            put(type == u"s" ? shared.value(v.toInt()) : v);
        } else if (xml.name() == u"t" && type == u"inlineStr") {
            put(excelText(xml.readElementText()));
        } else if (xml.name() == u"f") {
            put(QStringLiteral("<formula>"));
        }
    }
    return rows;
}


QList<QStringList> openpyxlRows(const QString &path, QString *error)
{
    // Cells are joined with the 0x1f unit separator, which ordinary cell text is unlikely to
    // contain, and None is printed as "".
    static const char *script = R"(
import sys, openpyxl
sheet = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
for row in sheet.iter_rows(values_only=True):
    print("\x1f".join("" if v is None else str(v) for v in row))
)";
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(script), path});
    // A timeout after 60 seconds, a crash or a nonzero exit all write stderr into *error and
    // return no rows.
    if (!python.waitForFinished(60000) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0) {
        *error = QStringLiteral("openpyxl could not read the workbook: ") + QString::fromUtf8(python.readAllStandardError());
        return {};
    }
    QList<QStringList> rows;
    // Empty output lines are skipped, so a row that prints as an empty line does not appear in the
    // result.
    for (const QString &line : QString::fromUtf8(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts))
        rows << line.split(QChar(0x1f));
    return rows;
}

} // namespace testsupport
