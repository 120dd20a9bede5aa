#pragma once
// Rows read for a list, packed as the list keeps them (PackedRow), with each row's text colour
// (0x00BBGGRR) and the arena their bytes are stored in: the rows go with it. ok is false when the
// reading failed; there are then no rows.
#include "lists/RowArena.h"

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <memory>

struct PackedRows {
    QList<QByteArray> rows;
    std::shared_ptr<RowArena> arena;
    QList<quint32> colours;
    bool ok = false;
};
