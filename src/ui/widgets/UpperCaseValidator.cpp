/*
 * Rewrites every input with util::UpperEs and always accepts it, leaving the cursor position
 * alone.
 */
#include "ui/widgets/UpperCaseValidator.h"

#include "util/TextUtils.h"

QValidator::State UpperCaseValidator::validate(QString &input, int &) const
{
    input = util::UpperEs(input);
    return Acceptable;
}
