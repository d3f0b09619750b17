// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "form1.h"

#include "classic_font.h"
#include "directory_list.h"
#include "error_report.h"
#include "file_list.h"
#include "form2.h"
#include "message_box.h"
#include "open_folder.h"
#include "picture_list.h"
#include "picture_preview.h"
#include "picture_table.h"
#include "start_folder.h"
#include "twips.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTimer>

#include <exception>
#include <iterator>

namespace editor {
namespace {

const QString kProgram = QStringLiteral("Quibbet!");

constexpr int kWarning = platform::mb::Ok | platform::mb::IconExclamation;
constexpr int kOkCancelQuestion =
    platform::mb::OkCancel | platform::mb::IconQuestion | platform::mb::DefButton2;
constexpr int kYesNoQuestion =
    platform::mb::YesNo | platform::mb::IconQuestion | platform::mb::DefButton2;

const QColor kLightGrey(192, 192, 192);

// The folder's path as a box shows it: shortened in the middle when it would make the box wider
// than half the screen, so the box and its buttons stay on the screen.
QString shownInBox(const QString& folder) {
    const QString path = QDir::toNativeSeparators(folder);
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return path;
    const QFontMetrics metrics(QApplication::font("QMessageBox"));
    return metrics.elidedText(path, Qt::ElideMiddle, screen->availableGeometry().width() / 2);
}

} // namespace

Form1::Form1(platform::MessageBox& messageBox, const std::vector<platform::Drive>& drives,
             QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                              Qt::MSWindowsFixedSizeDialogHint)
    , messageBox_(messageBox)
    , folder_(new OpenFolder(this)) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Quibbetizer! v1.0 32bit NT"));
    QPalette background = palette();
    background.setColor(QPalette::Window, kLightGrey);
    setPalette(background);
    setAutoFillBackground(true);
    // The twips were drawn for the classic small sans; a desktop's larger font would not fit
    // them. Screen scaling is what makes the whole window larger.
    setFont(platform::msSansSerif(8));

    buildControls(drives);
    buildMenu();
    // The twips layout is the area below the menu bar; the window fits it and keeps that size.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // Settled now, before the window is made: a resize after that would place the window's
    // inside, not its frame, at the point below.
    layout()->activate();
    move(platform::twipsRect(*this, 1245, 2580, 0, 0).topLeft());
    Form_Load();
}

void Form1::buildControls(const std::vector<platform::Drive>& drives) {
    auto* area = new QWidget(this);
    area->setFixedSize(platform::twipsRect(*this, 0, 0, 9060, 2070).size());
    setCentralWidget(area);
    const auto place = [this](QWidget* control, const char* name, int left, int top, int width,
                              int height) {
        control->setObjectName(QString::fromLatin1(name));
        control->setGeometry(platform::twipsRect(*this, left, top, width, height));
    };

    Drive1 = new QComboBox(area);
    place(Drive1, "Drive1", 120, 120, 1815, 315);
    Dir1 = new DirectoryList(*folder_, area);
    place(Dir1, "Dir1", 120, 480, 1815, 1380);
    Label1 = new QLabel(tr("Pattern: *.bmp"), area);
    place(Label1, "Label1", 2040, 120, 1575, 255);
    Label1->setFrameStyle(QFrame::Box | QFrame::Plain);
    Label1->setAlignment(Qt::AlignCenter);
    File1 = new FileList(*folder_, area);
    place(File1, "File1", 2040, 480, 1575, 1395);
    folder_->setPattern(QStringLiteral("*.bmp"));
    // Stands where the data control stood; the connection itself is opened by each Save.
    Data1 = new QLabel(QStringLiteral("Data1"), area);
    place(Data1, "Data1", 3840, 120, 1215, 270);
    Data1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Data1->setIndent(4);
    // The caption names the control it stands for, which means nothing to a listener.
    Data1->setAccessibleName(tr("Picture database"));
    Data1->setAccessibleDescription(
        tr("Save writes the list to \"%1\" in the folder the editor was started from")
            .arg(QLatin1String(picture_table::kDatabaseFileName)));
    Command1 = new QPushButton(QStringLiteral("======>"), area);
    place(Command1, "Command1", 3840, 480, 1215, 495);
    Command2 = new QPushButton(QStringLiteral("<======"), area);
    place(Command2, "Command2", 3840, 1080, 1215, 495);
    List1 = new QListWidget(area);
    place(List1, "List1", 5280, 120, 3615, 1785);
    List1->setUniformItemSizes(true);

    // What a screen reader says of each control; the captions stay as they are.
    Drive1->setAccessibleName(tr("Drive"));
    // Where Qt names a drop-down list by its value (Linux), a screen reader takes the list's name
    // from a label pointing at it: one out of sight, since the window has no place for it.
    auto* driveName = new QLabel(Drive1->accessibleName(), area);
    driveName->setBuddy(Drive1);
    driveName->hide();
    // Its open list is where the focus goes while it is open (Qt 6.8 makes it with the box).
    Drive1->view()->setAccessibleName(Drive1->accessibleName());
    Dir1->setAccessibleName(tr("Folders"));
    Dir1->setAccessibleDescription(tr("Press Enter to open the selected folder"));
    File1->setAccessibleName(tr("Bitmaps in the folder"));
    Command1->setAccessibleName(tr("Add"));
    Command1->setAccessibleDescription(tr("Add the selected bitmap to the list"));
    Command2->setAccessibleName(tr("Remove"));
    Command2->setAccessibleDescription(tr("Remove the selected entry from the list"));
    List1->setAccessibleName(tr("Pictures to show"));
    List1->setAccessibleDescription(tr("Save stores these pictures in this order"));
    // Hovering over a file or an entry shows the picture it names.
    new PicturePreview(File1, [this](const QModelIndex& index) {
        return candidatePath(folder_->path(), index.data().toString());
    });
    new PicturePreview(List1, [](const QModelIndex& index) { return index.data().toString(); });

    connect(Dir1, &QAbstractItemView::activated, this, &Form1::Dir1_DblClick);
    connect(File1, &QAbstractItemView::clicked, this, &Form1::File1_Click);
    connect(File1->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &Form1::File1_Click);
    // A click or an arrow key highlights an entry; the focus arriving only moves the current
    // line, which is not a choice of the user's.
    connect(List1, &QAbstractItemView::clicked, this, &Form1::List1_Click);
    connect(List1->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &Form1::List1_Click);
    // Qt 6.8 keeps the highlight when the press lands below the entries, where Qt 6.4 and
    // earlier dropped it: the list clears it itself, on every version.
    List1->viewport()->installEventFilter(this);
    connect(Command1, &QPushButton::clicked, this, &Form1::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form1::Command2_Click);

    // Left to right, as a user's work goes.
    QWidget* const order[] = {Drive1, Dir1, File1, Command1, Command2, List1};
    for (std::size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);

    // The three lists start at the current directory, or what is left of it.
    const StartFolder start = startFolder();
    const QString current = start.path;
    for (const platform::Drive& drive : drives)
        Drive1->addItem(drive.caption, drive.root);
    Drive1->setCurrentIndex(platform::driveHolding(driveRoots(), current));
    connect(Drive1, &QComboBox::currentIndexChanged, this, &Form1::Drive1_Change);
    opened([&] { folder_->open(current); });
    if (start.nameInexact)
        QTimer::singleShot(0, this, [this] {
            messageBox_.show(tr("The Current Folder's Name Cannot Be Shown Exactly, So The Lists "
                                "Start Above It"),
                             tr("Sorry..."), kWarning);
        });
}

void Form1::buildMenu() {
    QMenu* file = menuBar()->addMenu(tr("&File"));
    file->setObjectName(QStringLiteral("File"));
    // A menu is a window of its own and does not take its parent's font.
    file->setFont(font());
    QAction* about = file->addAction(tr("&About"));
    about->setObjectName(QStringLiteral("About"));
    QAction* save = file->addAction(tr("&Save"));
    save->setObjectName(QStringLiteral("Save"));
    save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    QAction* divider = file->addSeparator();
    divider->setObjectName(QStringLiteral("FileDivider"));
    QAction* exit = file->addAction(tr("E&xit"));
    exit->setObjectName(QStringLiteral("Exit"));
    exit->setShortcuts(QKeySequence::Quit);

    connect(about, &QAction::triggered, this, &Form1::About_Click);
    connect(save, &QAction::triggered, this, &Form1::Save_Click);
    connect(exit, &QAction::triggered, this, &Form1::Exit_Click);
}

void Form1::Form_Load() {
    Command2->setEnabled(false);
    Command1->setEnabled(false);
}

void Form1::Drive1_Change(int index) {
    if (!opened([&] { folder_->openDrive(Drive1->itemData(index).toString()); })) {
        // Back to the drive that the lists still stand on.
        const QSignalBlocker quiet(Drive1);
        Drive1->setCurrentIndex(platform::driveHolding(driveRoots(), folder_->path()));
    }
}

// Both lists follow the folder opened, Dir1 with its subfolders and File1 with its bitmaps.
void Form1::Dir1_DblClick(const QModelIndex& index) {
    opened([&] { folder_->open(DirectoryList::folderOf(index)); });
}

void Form1::File1_Click() {
    // Only a click that leaves a file selected counts; clearing the list on a move does not.
    if (!File1->fileName().isEmpty())
        Command1->setEnabled(true);
}

void Form1::List1_Click() {
    if (highlightedEntry() >= 0)
        Command2->setEnabled(true);
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == List1->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() == Qt::LeftButton &&
            !List1->indexAt(press->position().toPoint()).isValid()) {
            // Nothing highlighted is nothing to remove.
            List1->clearSelection();
            disableHandingFocusTo(Command2, List1);
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void Form1::Command1_Click() {
    const QString fileName = File1->fileName();
    const QString candidate = candidatePath(folder_->path(), fileName);
    bool ok = true;
    if (EntryCount() > 0) {
        // The walk selects every entry it compares and stops at a duplicate: one scan and one
        // selection where the walk would stop leave the same end state.
        const int duplicate = findEntry(*List1, candidate);
        selectEntry(duplicate >= 0 ? duplicate : EntryCount() - 1);
        if (duplicate >= 0) {
            messageBox_.show(tr("Picture Already In The List"), tr("No Add.."), kWarning);
            ok = false;
        }
    }
    if (fileName.isEmpty()) {
        messageBox_.show(tr("You Have To Select A File First!"), tr("Sorry..."), kWarning);
        ok = false;
    }
    if (ok && EntryCount() >= picture_table::kMaxEntries) {
        messageBox_.show(tr("The List Is Full"), tr("No Add.."), kWarning);
        ok = false;
    }
    if (ok && !QFileInfo(candidate).isFile()) {
        // Gone since the lists were read: they move on to what is there now.
        folder_->refresh();
        messageBox_.show(tr("The Picture Is No Longer There"), tr("No Add.."), kWarning);
        ok = false;
    }
    if (ok) {
        List1->addItem(candidate);
    }
    // The next file is picked where the last one was.
    disableHandingFocusTo(Command1, File1);
}

void Form1::Command2_Click() {
    const int position = highlightedEntry();
    if (position >= 0) {
        delete List1->takeItem(position);
        List1->setCurrentRow(-1);
    }
    disableHandingFocusTo(Command2, List1);
}

void Form1::Save_Click() {
    try {
        picture_table::PictureTable table = picture_table::PictureTable::open();
        int answer = messageBox_.show(tr("Are You Positive You Want To Save?"), tr("Saving?"),
                                      kYesNoQuestion);
        if (!HasEntries())
            answer = messageBox_.show(tr("List Is Empty, No Save"), tr("Empty List"), kWarning);
        if (answer != platform::id::Yes || !HasEntries())
            return;
        table.replaceAll(entries(*List1));
        // Writing selects each entry in turn, so the selection ends on the last.
        selectEntry(EntryCount() - 1);
    } catch (const picture_table::Error& error) {
        platform::reportError(messageBox_, kProgram, error.description());
    }
}

void Form1::About_Click() {
    if (!form2_) {
        form2_ = new Form2(this);
        // The Quit keys ask to quit from the About window too.
        form2_->addAction(findChild<QAction*>(QStringLiteral("Exit")));
    }
    form2_->show();
    form2_->raise();
    form2_->activateWindow();
}

void Form1::Exit_Click() {
    if (!confirmQuit())
        return;
    if (form2_)
        form2_->close();
    // Ends the loop without closing Form1, so its closing question is not asked again.
    QCoreApplication::exit(0);
}

void Form1::closeEvent(QCloseEvent* event) {
    if (!confirmQuit()) {
        event->ignore();
        return;
    }
    if (form2_)
        form2_->close();
    event->accept();
}

bool Form1::confirmQuit() {
    return messageBox_.show(tr("Are You Sure You Want To Quit?"), tr("Quiting?"),
                            kOkCancelQuestion) == platform::id::Ok;
}

std::int16_t Form1::EntryCount() const {
    return std::int16_t(List1->count());
}

void Form1::disableHandingFocusTo(QWidget* control, QWidget* next) {
    // Left to itself, Qt would hand the focus on to the next control that is enabled, where the
    // next Space would do what nobody asked for.
    if (focusWidget() == control)
        next->setFocus(Qt::OtherFocusReason);
    control->setEnabled(false);
}

void Form1::selectEntry(int position) {
    // A selection made here counts as a click, even when it lands where the selection was.
    List1->setCurrentRow(position);
    List1_Click();
}

int Form1::highlightedEntry() const {
    const QModelIndexList highlighted = List1->selectionModel()->selectedRows();
    return highlighted.isEmpty() ? -1 : highlighted.first().row();
}

bool Form1::opened(const std::function<void()>& open) {
    try {
        open();
        return true;
    } catch (const FolderError& error) {
        platform::reportError(messageBox_, kProgram, error.describe(shownInBox(error.folder())));
    } catch (const std::exception& error) {
        platform::reportError(messageBox_, kProgram, QString::fromUtf8(error.what()));
    }
    return false;
}

QStringList Form1::driveRoots() const {
    QStringList roots;
    for (int i = 0; i < Drive1->count(); ++i)
        roots << Drive1->itemData(i).toString();
    return roots;
}

} // namespace editor
