#pragma once
// Files that hold secrets (sql.ini with the server's password, qi.db with every account's) are
// readable and writable by the program's user alone.
#include <QString>

// Takes every right of the group and of others away from an existing file (0644 becomes 0600); the
// owner's rights stay as they are. A missing file is left alone; a file that cannot be changed is
// logged. True when the file is missing or now the owner's alone.
bool narrowToOwner(const QString &path);

// Makes an empty file readable and writable by its owner only (0600), never over an existing one.
// False, logged, when it cannot be made.
bool createOwnerOnlyFile(const QString &path);

// Gives the open file of the descriptor the mode 0600 (a settings file being written, before its
// first byte). False, logged, when that fails.
bool makeOwnerOnly(int fd, const QString &path);
