#pragma once

class QLabel;
class QUrl;

// Texts from the course service may carry links of any scheme; only web
// addresses leave the program, to the browser. Anything else (file:, smb:,
// a custom handler) is never handed to the desktop.
bool IsWebLink(const QUrl &url);
// Makes label's links open through IsWebLink instead of the label's own
// external-link handling.
void OpenWebLinks(QLabel *label);
