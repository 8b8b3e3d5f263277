#pragma once
#include <QtCore/QString>

namespace tavrin::test {
// Why the test's sound server could not be started; empty when it runs.
extern QString soundSetupError;
}  // namespace tavrin::test
