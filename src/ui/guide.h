#pragma once

class QWidget;

namespace ui {

// The guide in Chinese (使用说明.md, with its pictures), shown in a window of its own: the one beside the
// program (the Windows folder), the one installed with it (the Debian package's documents), or the source
// tree's. Says so where there is none.
void showGuide(QWidget* parent);

}  // namespace ui
