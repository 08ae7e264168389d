#pragma once

#include <QProcessEnvironment>
#include <QString>

// The process environment as the client changes it while running. Writes
// from one thread and copies taken on others meet under one lock here: the C
// library does not guard the environment against a copy made while a
// variable is added.
namespace ProcessEnvironment {

// An empty value removes the variable.
void setVariable(const char *name, const QString &value);
QString variable(const char *name);
QProcessEnvironment snapshot();

} // namespace ProcessEnvironment
