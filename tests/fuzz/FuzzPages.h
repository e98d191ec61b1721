#pragma once

#include <QByteArray>

// The course's pictures and text pages under the fuzzer: a picture file
// through the picture rule, and a page through the text view and the
// markup that labels get. Both stop the run on a finding.
void FuzzPagesInitialize();
void FuzzPicture(const QByteArray &bytes);
void FuzzPage(const QByteArray &bytes);
