/*
 * Refuses any text that holds a half-width or full-width minus sign and accepts every other text
 * unchanged.
 */
#include "stock/NoMinusSign.h"

#include <QLineEdit>

namespace stock {

QValidator::State NoMinusSign::validate(QString &input, int &) const
{
    return input.contains(u'-') || input.contains(u'\uFF0D') ? Invalid : Acceptable;
}

void NoMinusSign::attach(QLineEdit *field)
{
    field->setValidator(new NoMinusSign(field));
}

} // namespace stock
