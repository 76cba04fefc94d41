#include "framework/shell/SaveLockWait.h"

platform::data::ScopedSetting limitSaveLockWait(platform::data::Database& db) {
    return platform::data::ScopedSetting(db, QStringLiteral("lock_timeout"),
                                         QString::fromLatin1(kSaveLockWait));
}
