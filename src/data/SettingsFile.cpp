/*
 * Reads and writes the settings file through the IniFile helpers, either as plain text or
 * enciphered as hex with RC4 under the settings key. Every write uses owner-only access. An
 * enciphered batch checks that every value survives a GBK round trip before writing, so it writes
 * all of its keys or none.
 */
#include "data/SettingsFile.h"

#include "data/SettingsCipher.h"
#include "platform/Gbk.h"
#include "platform/IniFile.h"
#include "platform/ProgramDir.h"
#include "platform/ProgramLog.h"

#include <QDir>

SettingsFile::SettingsFile(const QString &path)
    : m_path(path)
{
}

SettingsFile SettingsFile::inDirectory(const QString &programDir)
{
    return SettingsFile(QDir(programDir).filePath(FileName));
}

SettingsFile SettingsFile::inProgramDir()
{
    return SettingsFile(ProgramDir::file(FileName));
}

QString SettingsFile::readSetting(const QString &section, const QString &key) const
{
    return readIniValue(m_path, section, key);
}

bool SettingsFile::writeSetting(const QString &section, const QString &key, const QString &value) const
{
    return writeIniValue(m_path, section, key, value, IniFileAccess::OwnerOnly);
}

QString SettingsFile::readEncipheredSetting(const QString &section, const QString &key) const
{
    const QString stored = readSetting(section, key);
    // The stored text goes through addHexCommas() before rc4DecryptHex(); one read path serves
    // both stored forms.
    return SettingsCipher::rc4DecryptHex(SettingsCipher::addHexCommas(stored), SettingsCipher::SettingsKey);
}

bool SettingsFile::writeEncipheredSetting(const QString &section, const QString &key, const QString &value,
                                          CipherForm form) const
{
    return writeEncipheredSettings(section, {{key, value}}, form);
}

bool SettingsFile::writeEncipheredSettings(const QString &section, const QList<QPair<QString, QString>> &entries,
                                           CipherForm form) const
{
    QList<QPair<QString, QString>> stored;
    for (const auto &[key, value] : entries) {
        // Text that does not survive encoding to GBK and back stops the whole batch before
        // anything is written. The log names the section and key, not the value.
        if (gbk::decode(gbk::encode(value)) != value) {
            programlog::write(QStringLiteral("setting %1/%2 not written: it holds a character GBK cannot encode")
                                  .arg(section, key));
            return false;
        }
        QString text = SettingsCipher::rc4EncryptToHex(value, SettingsCipher::SettingsKey);
        // rc4EncryptToHex() gives the comma form; Bare strips the commas.
        if (form == CipherForm::Bare)
            text = SettingsCipher::stripHexCommas(text);
        stored.append({key, text});
    }
    // One call writes every entry of the section together.
    return writeIniValues(m_path, section, stored, IniFileAccess::OwnerOnly);
}
