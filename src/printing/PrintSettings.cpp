/*
 * Reads and writes the receipt and label layouts in print.ini, sets the two print switches in the
 * settings file under the settings right, picks the fonts that printing and the preview use, and
 * finds, loads and stores the receipt logo. Layouts pass through print.ini one key at a time, in
 * the order of the key list handed in. The factory read falls back to the built-in layout only
 * when its whole section is missing. The switch setters write the file first and change the
 * AppContext flag only after that write succeeds. The logo is read from the logo folder under the
 * program directory; when that fails, the picture bundled as a Qt resource is used.
 */
#include "printing/PrintSettings.h"

#include "context/AppContext.h"
#include "context/Rights.h"
#include "data/SettingsFile.h"
#include "platform/IniFile.h"
#include "platform/ProgramLog.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QSaveFile>

namespace printing {

namespace {

const QString SettingsWriteFailed = QStringLiteral("无法写入本机配置文件 sql.ini，请检查程序目录是否可以写入！");
const QString ReceiptOnText = QStringLiteral("选中后，在前台收银结帐的时候会打印出小票");
const QString LabelOnText = QStringLiteral("选中后，在采购入库里添加的时候会自动生成并打印条码、吊牌价、款号、颜色、尺码");
const QString LabelOffText = QStringLiteral("不打印标签，采购入库添加时将不会自动生成条码！");

// The setting is written before the flag is touched, so a failed write leaves both the file and
// the context flag as they were. Callers read written to know whether to undo a ticked box.
PrintSwitchResult setPrintSwitch(QString &flag, const QString &settingsPath, const QString &key, bool on)
{
    const QString value = on ? AppContext::FlagOn : AppContext::FlagOff;
    if (!SettingsFile(settingsPath).writeSetting(SettingsFile::PrintSection, key, value))
        return {false, SettingsWriteFailed};
    flag = value;
    return {true, QString()};
}

} // namespace

QString printIniPath(const QString &programDir)
{
    return QDir(programDir).filePath(PrintIniFileName);
}

// Each key in keys is read into the layout in turn, so the result holds exactly those keys and no
// others.
PrintLayout readLayout(const QString &iniPath, const QString &section, const QStringList &keys)
{
    PrintLayout layout;
    for (const QString &key : keys)
        layout.setText(key, readIniValue(iniPath, section, key, IniValueForm::Exact));
    return layout;
}

PrintLayout readFactoryLayout(const QString &iniPath, const QString &section, const QStringList &keys,
                              const PrintLayout &initial)
{
    // Only a missing section falls back. When the section exists, its keys are read as they stand,
    // even if some of them are absent.
    if (!iniSectionExists(iniPath, section)) {
        programlog::write(QStringLiteral("%1 has no section [%2]: the built-in layout is used").arg(iniPath, section));
        return initial;
    }
    return readLayout(iniPath, section, keys);
}

bool writeLayout(const QString &iniPath, const QString &section, const QStringList &keys, const PrintLayout &layout)
{
    // A key the layout lacks is written as "" (PrintLayout::text), so every key in keys is
    // written, in the list's order, in one call.
    QList<QPair<QString, QString>> entries;
    entries.reserve(keys.size());
    for (const QString &key : keys)
        entries.append({key, layout.text(key)});
    return writeIniValues(iniPath, section, entries);
}

PrintSwitchResult setReceiptPrinting(AppContext &context, const QString &settingsPath, bool on)
{
    // The right is checked before anything is written; a refusal leaves the flag and the file
    // untouched.
    if (!rights::hasRight(context, rights::SettingsRight))
        return {false, rights::refusalText(rights::Refusal::Standard)};
    PrintSwitchResult result = setPrintSwitch(context.receiptPrintFlag, settingsPath, SettingsFile::ReceiptKey, on);
    // Turning receipt printing off gives an empty message, which the page shows as nothing. The
    // label switch has a message for both states.
    if (result.written && on)
        result.message = ReceiptOnText;
    return result;
}

PrintSwitchResult setLabelPrinting(AppContext &context, const QString &settingsPath, bool on)
{
    if (!rights::hasRight(context, rights::SettingsRight))
        return {false, rights::refusalText(rights::Refusal::Standard)};
    PrintSwitchResult result = setPrintSwitch(context.labelPrintFlag, settingsPath, SettingsFile::LabelKey, on);
    if (result.written)
        result.message = on ? LabelOnText : LabelOffText;
    return result;
}

QString interfaceFontFamily()
{
    return QStringLiteral("WenQuanYi Micro Hei");
}

int layoutPointSize(const QString &sizeText)
{
    // Example: "12mm" gives 12 and is used as is; "0", "" and "-5" give no positive size, so
    // FallbackPointSize is used instead.
    const int size = layoutNumber(sizeText);
    return size > 0 ? size : FallbackPointSize;
}

QFont layoutFont(const QString &sizeText, bool bold)
{
    QFont font(interfaceFontFamily());
    font.setPointSize(layoutPointSize(sizeText));
    font.setBold(bold);
    return font;
}

// The dashed lines ignore every layout size and always use the fallback size, so the 36 dashes
// keep one width.
QFont dashedLineFont()
{
    QFont font(interfaceFontFamily());
    font.setPointSize(FallbackPointSize);
    return font;
}

void installPrintFontSubstitutions()
{
    // Layouts made on other systems name 微软雅黑; the digits under a barcode ask for OCR-B.
    QFont::insertSubstitution(QStringLiteral("微软雅黑"), interfaceFontFamily());
    QFont::insertSubstitution(QStringLiteral("Microsoft YaHei"), interfaceFontFamily());
    // Installed preferred faces come first, in the order listed. The system's fixed font is always
    // appended last, so OCR-B has at least one substitute even when none of them is installed.
    QStringList monospaced;
    const QStringList installed = QFontDatabase::families();
    for (const QString &face : {QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Noto Sans Mono"),
                                QStringLiteral("Liberation Mono"), QStringLiteral("Nimbus Mono PS")}) {
        if (installed.contains(face))
            monospaced << face;
    }
    monospaced << QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    // insertSubstitutions adds to any list already held, so the old list is removed first. Without
    // this, each page that is built would append the same faces again.
    if (!QFont::substitutes(QStringLiteral("OCR-B 10 BT")).isEmpty())
        QFont::removeSubstitutions(QStringLiteral("OCR-B 10 BT"));
    QFont::insertSubstitutions(QStringLiteral("OCR-B 10 BT"), monospaced);
}

QString findLogoFile(const QString &programDir)
{
    const QDir folder(QDir(programDir).filePath(LogoFolder));
    if (!folder.exists())
        return {};
    // The exact name is tried first. The listing below then includes hidden files, sorted by name,
    // and finds a file whose name differs only in case; the first one in name order wins.
    if (QFileInfo(folder.filePath(LogoFileName)).isFile())
        return folder.filePath(LogoFileName);
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString &name : names) {
        if (name.compare(LogoFileName, Qt::CaseInsensitive) == 0)
            return folder.filePath(name);
    }
    return {};
}

QByteArray builtInLogoBytes()
{
    QFile file(QStringLiteral(":/printing/builtin-logo.jpg"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

LogoPicture loadLogo(const QString &programDir)
{
    const QString path = findLogoFile(programDir);
    // A missing file, a read error, an empty file and bytes that do not decode all end at the
    // built-in logo. The failure is logged only when a file was found.
    if (!path.isEmpty()) {
        QFile file(path);
        LogoPicture logo;
        if (file.open(QIODevice::ReadOnly))
            logo.bytes = file.readAll();
        if (!logo.bytes.isEmpty() && logo.picture.loadFromData(logo.bytes))
            return logo;
        programlog::write(QStringLiteral("logo %1 cannot be read as a picture: the built-in logo is used").arg(path));
    }
    LogoPicture builtIn;
    builtIn.bytes = builtInLogoBytes();
    builtIn.picture.loadFromData(builtIn.bytes);
    return builtIn;
}

LogoChoice storeLogo(const QString &programDir, const QString &chosenFile)
{
    LogoChoice choice;
    QFile file(chosenFile);
    if (!file.open(QIODevice::ReadOnly)) {
        choice.message = QStringLiteral("无法读取所选文件，LOGO没有更换！");
        return choice;
    }
    choice.logo.bytes = file.readAll();
    // The picture is decoded before anything is written, so a file that is not a picture never
    // replaces the stored logo.
    if (choice.logo.bytes.isEmpty() || !choice.logo.picture.loadFromData(choice.logo.bytes)) {
        choice.logo = {};
        choice.message = QStringLiteral("所选文件不是图片，LOGO没有更换！请选择JPG、PNG或BMP格式的图片。");
        return choice;
    }
    // The choice is accepted as soon as it decodes. The page shows the picture for this session
    // even if the copy below cannot be saved; the message then says it will not be shown after the
    // next start.
    choice.accepted = true;

    const QDir home(programDir);
    const QString target = home.filePath(LogoFolder + QLatin1Char('/') + LogoFileName);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed or
    // partial write leaves the previous logo in place. mkpath runs first, and a failure there
    // skips opening the file.
    QSaveFile out(target);
    const bool written = home.mkpath(LogoFolder) && out.open(QIODevice::WriteOnly)
        && out.write(choice.logo.bytes) == choice.logo.bytes.size() && out.commit();
    if (!written) {
        programlog::write(QStringLiteral("cannot write the logo %1: %2").arg(target, out.errorString()));
        choice.message = QStringLiteral("LOGO图片无法保存到程序目录的LOGO文件夹，下次启动时将不再显示，"
                                        "请检查该目录是否可以写入！");
    }
    return choice;
}

} // namespace printing
