// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "form1.h"

#include "directory_list.h"
#include "error_report.h"
#include "file_list.h"
#include "form2.h"
#include "message_box.h"
#include "picture_list.h"
#include "picture_preview.h"
#include "picture_table.h"
#include "start_folder.h"
#include "twips.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalBlocker>

#include <exception>

namespace editor {
namespace {

const QString kProgram = QStringLiteral("Quibbet!");

constexpr int kWarning = platform::mb::Ok | platform::mb::IconExclamation;
constexpr int kOkCancelQuestion =
    platform::mb::OkCancel | platform::mb::IconQuestion | platform::mb::DefButton2;
constexpr int kYesNoQuestion =
    platform::mb::YesNo | platform::mb::IconQuestion | platform::mb::DefButton2;

const QColor kLightGrey(192, 192, 192);

} // namespace

Form1::Form1(platform::MessageBox& messageBox, const std::vector<platform::Drive>& drives,
             QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                              Qt::MSWindowsFixedSizeDialogHint)
    , messageBox_(messageBox) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Quibbetizer! v1.0 32bit NT"));
    QPalette background = palette();
    background.setColor(QPalette::Window, kLightGrey);
    setPalette(background);
    setAutoFillBackground(true);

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
    Dir1 = new DirectoryList(area);
    place(Dir1, "Dir1", 120, 480, 1815, 1380);
    Label1 = new QLabel(QStringLiteral("Pattern: *.bmp"), area);
    place(Label1, "Label1", 2040, 120, 1575, 255);
    Label1->setFrameStyle(QFrame::Box | QFrame::Plain);
    Label1->setAlignment(Qt::AlignCenter);
    File1 = new FileList(area);
    place(File1, "File1", 2040, 480, 1575, 1395);
    File1->setPattern(QStringLiteral("*.bmp"));
    // Stands where the data control stood; the connection itself is opened by each Save.
    Data1 = new QLabel(QStringLiteral("Data1"), area);
    place(Data1, "Data1", 3840, 120, 1215, 270);
    Data1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Data1->setIndent(4);
    Command1 = new QPushButton(QStringLiteral("======>"), area);
    place(Command1, "Command1", 3840, 480, 1215, 495);
    Command2 = new QPushButton(QStringLiteral("<======"), area);
    place(Command2, "Command2", 3840, 1080, 1215, 495);
    List1 = new QListWidget(area);
    place(List1, "List1", 5280, 120, 3615, 1785);
    List1->setUniformItemSizes(true);
    // Hovering over a file or an entry shows the picture it names.
    new PicturePreview(File1, [this](const QModelIndex& index) {
        return candidatePath(File1->path(), index.data().toString());
    });
    new PicturePreview(List1, [](const QModelIndex& index) { return index.data().toString(); });

    connect(Dir1, &QListWidget::itemActivated, this, &Form1::Dir1_DblClick);
    connect(Dir1, &DirectoryList::changed, this, &Form1::Dir1_Change);
    connect(File1, &QAbstractItemView::clicked, this, &Form1::File1_Click);
    connect(File1->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &Form1::File1_Click);
    // A click or an arrow key highlights an entry; the focus arriving only moves the current
    // line, which is not a choice of the user's.
    connect(List1, &QAbstractItemView::clicked, this, &Form1::List1_Click);
    connect(List1->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &Form1::List1_Click);
    connect(Command1, &QPushButton::clicked, this, &Form1::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form1::Command2_Click);

    // The three lists start at the current directory, or what is left of it.
    const QString current = startFolder();
    for (const platform::Drive& drive : drives)
        Drive1->addItem(drive.caption, drive.root);
    Drive1->setCurrentIndex(platform::driveHolding(driveRoots(), current));
    connect(Drive1, &QComboBox::currentIndexChanged, this, &Form1::Drive1_Change);
    try {
        Dir1->setPath(current);
    } catch (const std::exception& error) {
        showError(error.what());
    }
}

void Form1::buildMenu() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("File"));
    QAction* about = file->addAction(QStringLiteral("&About"));
    about->setObjectName(QStringLiteral("About"));
    QAction* save = file->addAction(QStringLiteral("&Save"));
    save->setObjectName(QStringLiteral("Save"));
    save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    QAction* divider = file->addSeparator();
    divider->setObjectName(QStringLiteral("FileDivider"));
    QAction* exit = file->addAction(QStringLiteral("E&xit"));
    exit->setObjectName(QStringLiteral("Exit"));

    connect(about, &QAction::triggered, this, &Form1::About_Click);
    connect(save, &QAction::triggered, this, &Form1::Save_Click);
    connect(exit, &QAction::triggered, this, &Form1::Exit_Click);
}

void Form1::Form_Load() {
    EntryCount = 0;
    HasEntries = false;
    Command2->setEnabled(false);
    Command1->setEnabled(false);
}

void Form1::Drive1_Change(int index) {
    try {
        Dir1->openDrive(Drive1->itemData(index).toString());
    } catch (const std::exception& error) {
        showError(error.what());
        // Back to the drive that the lists still stand on.
        const QSignalBlocker quiet(Drive1);
        Drive1->setCurrentIndex(platform::driveHolding(driveRoots(), Dir1->path()));
    }
}

void Form1::Dir1_DblClick(QListWidgetItem* item) {
    try {
        Dir1->setPath(DirectoryList::folderOf(item));
    } catch (const std::exception& error) {
        showError(error.what());
    }
}

void Form1::Dir1_Change() {
    File1->setPath(Dir1->path());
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

void Form1::Command1_Click() {
    const QString fileName = File1->fileName();
    const QString candidate = candidatePath(Dir1->path(), fileName);
    bool ok = true;
    if (EntryCount > 0) {
        // The walk selects every entry it compares and stops at a duplicate: one scan and one
        // selection where the walk would stop leave the same end state.
        const int duplicate = findEntry(*List1, candidate);
        selectEntry(duplicate >= 0 ? duplicate : EntryCount - 1);
        if (duplicate >= 0) {
            messageBox_.show(QStringLiteral("Picture Already In The List"),
                             QStringLiteral("No Add.."), kWarning);
            ok = false;
        }
    }
    if (fileName.isEmpty()) {
        messageBox_.show(QStringLiteral("You Have To Select A File First!"),
                         QStringLiteral("Sorry..."), kWarning);
        ok = false;
    }
    if (ok && EntryCount >= picture_table::kMaxEntries) {
        messageBox_.show(QStringLiteral("The List Is Full"), QStringLiteral("No Add.."), kWarning);
        ok = false;
    }
    if (ok) {
        List1->addItem(candidate);
        ++EntryCount;
        HasEntries = true;
    }
    Command1->setEnabled(false);
}

void Form1::Command2_Click() {
    const int position = highlightedEntry();
    if (position >= 0) {
        delete List1->takeItem(position);
        --EntryCount;
        if (EntryCount == 0)
            HasEntries = false;
        List1->setCurrentRow(-1);
    }
    Command2->setEnabled(false);
}

void Form1::Save_Click() {
    try {
        picture_table::PictureTable table = picture_table::PictureTable::open();
        int answer = messageBox_.show(QStringLiteral("Are You Positive You Want To Save?"),
                                      QStringLiteral("Saving?"), kYesNoQuestion);
        if (!HasEntries)
            answer = messageBox_.show(QStringLiteral("List Is Empty, No Save"),
                                      QStringLiteral("Empty List"), kWarning);
        if (answer != platform::id::Yes || !HasEntries)
            return;
        table.replaceAll(entries(*List1));
        // Writing selects each entry in turn, so the selection ends on the last.
        selectEntry(EntryCount - 1);
    } catch (const picture_table::Error& error) {
        platform::reportError(messageBox_, kProgram, error.description());
    }
}

void Form1::About_Click() {
    if (!form2_)
        form2_ = new Form2(this);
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
    return messageBox_.show(QStringLiteral("Are You Sure You Want To Quit?"),
                            QStringLiteral("Quiting?"), kOkCancelQuestion) == platform::id::Ok;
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

void Form1::showError(const char* description) {
    platform::reportError(messageBox_, kProgram, QString::fromUtf8(description));
}

QStringList Form1::driveRoots() const {
    QStringList roots;
    for (int i = 0; i < Drive1->count(); ++i)
        roots << Drive1->itemData(i).toString();
    return roots;
}

} // namespace editor
