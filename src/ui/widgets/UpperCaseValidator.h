#pragma once
// Turns what is typed into a line edit to capitals (accented letters and ñ included) before
// the field takes it, so the field never holds, nor reports, the lower-case text.

#include <QValidator>

class UpperCaseValidator : public QValidator
{
public:
    explicit UpperCaseValidator(QObject *parent = nullptr) : QValidator(parent) {}
    State validate(QString &input, int &pos) const override;
};
