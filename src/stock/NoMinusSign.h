#pragma once
// A price is never below zero: a price field takes no minus sign, half- or full-width, typed or
// pasted. The program's own texts (setText) are not checked.
#include <QValidator>

class QLineEdit;

namespace stock {

class NoMinusSign : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &input, int &position) const override;

    // Puts the check on the field (the validator belongs to it).
    static void attach(QLineEdit *field);
};

} // namespace stock
