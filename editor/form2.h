#pragma once

#include <QWidget>

namespace editor {

// The About window: who made the editor. No handlers; its close box closes it.
class Form2 : public QWidget {
    Q_OBJECT

public:
    explicit Form2(QWidget* parent = nullptr);
};

} // namespace editor
