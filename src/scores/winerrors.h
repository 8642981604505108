// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QtGlobal>

namespace scorefile {

// Why Windows refused, from its error code (GetLastError): one sentence in Japanese, as
// reasonFor gives for an errno. Never the system's own text, which follows the system's
// language. Built on every system so its table is tested everywhere.
QString windowsReasonFor(quint32 error);

// Whether `error` is one of ERROR_CLOUD_FILE_*: the sync client of a folder synced with the
// cloud (OneDrive) refused or could not serve the file.
bool isCloudFileError(quint32 error);

} // namespace scorefile
