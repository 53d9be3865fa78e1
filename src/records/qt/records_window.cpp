/*
 * Builds the records window at fixed pixel positions: a list of the stored lines whose delegate
 * adds a volume column, an add row and an edit row of text boxes, picture buttons, and
 * context-menu actions for CSV export and date order. Each button or selection goes through run(),
 * which copies the boxes into m_rows, lets the RecordEditor change m_rows and the store, then
 * brings the list up to the store (syncList) and the boxes up to m_rows (showRows). m_order maps
 * each list row to a store position, in stored order or in dateOrder's order, and every
 * row-to-record lookup goes through it. m_busy stops one step from starting another while it runs.
 * The list stays empty until the first show, and the store's change callback keeps it current
 * afterwards.
 */
#include "records/qt/records_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <algorithm>
#include <numeric>
#include <utility>

#include "core/qt/translations.h"
#include "core/volume.h"
#include "records/csv_export.h"
#include "records/record_order.h"
#include "skins/qt/face.h"
#include "skins/qt/picture_button.h"
#include "skins/qt/window_chrome.h"

namespace vq {
namespace {

// The built-in look, used until a skin gives the window its face. Positions are pixels from the
// window's top-left corner (a skin gives them in twips, 15 to the pixel).
constexpr int kWidth = 640;
constexpr int kHeight = 400;
constexpr int kListTop = 37;  // the header's top plus one label height (255 twips)
constexpr int kRowHeight = 22;
constexpr int kColumnX[] = {20, 130, 240, 350};
constexpr int kColumnWidth[] = {100, 100, 100, 150};
constexpr int kCaptionY = 250;
constexpr int kAddRowY = 270;
constexpr int kEditRowY = 310;

// The edit rows' boxes: closed until "Ajouter" or "Modifier" opens their row.
QLineEdit* disabledTextBox(QWidget* window, const QString& objectName, int x, int y, int width) {
    QLineEdit* box = addTextBox(window, objectName, x, y, width);
    box->setEnabled(false);
    return box;
}

// The given width and height replace whatever size addPictureButton gave the button, so that
// captions of different lengths get the boxes laid out here.
PictureButton* captionedButton(QWidget* window, const QString& objectName, const QString& toolTip,
                               const QString& caption, int x, int y, int width, int height) {
    PictureButton* button = addPictureButton(window, objectName, toolTip, x, y, caption);
    button->resize(width, height);
    return button;
}

// The volume column at the right of the list: each record's line is drawn as it is stored, with its
// volume beside it, which the list asks of the store for the rows it shows only.
class VolumeColumn final : public QStyledItemDelegate {
public:
    VolumeColumn(std::function<QString(int row)> volumeOf, QObject* parent)
        : QStyledItemDelegate(parent), m_volumeOf(std::move(volumeOf)) {}
    // Pixels taken from the right of each row's text rectangle for the volume. The line is elided
    // into the rest, and the "Volume" caption on the header uses the same width so the two line
    // up.
    static constexpr int kWidth = 84;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // The row's background, selection and focus as the style draws them, then its two texts.
        QStyleOptionViewItem row = option;
        // initStyleOption puts the item's text in row.text. The text is kept in line and then
        // cleared, so that drawControl paints only the background, selection and focus, and the
        // text is drawn below in two parts.
        initStyleOption(&row, index);
        const QString line = row.text;
        row.text.clear();
        const QWidget* view = option.widget;
        const QStyle* style = view ? view->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &row, painter, view);
        const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &row, view);
        // Picks the colour group as the style would: Disabled for a disabled view, Normal while
        // the window is active, Inactive otherwise. This keeps the text readable on the selection
        // colour.
        const QPalette::ColorGroup group = !(row.state & QStyle::State_Enabled) ? QPalette::Disabled
                                           : (row.state & QStyle::State_Active) ? QPalette::Normal
                                                                                : QPalette::Inactive;
        painter->save();
        painter->setFont(row.font);
        painter->setPen(row.palette.color(
            group, row.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        QRect lineRect = text;
        // With a text rectangle whose right edge is 599, the line ends at 515 and the volume
        // column runs from 516 to 596, leaving a 3-pixel margin at the right.
        lineRect.setRight(text.right() - kWidth);
        painter->drawText(lineRect, Qt::AlignLeft | Qt::AlignVCenter,
                          row.fontMetrics.elidedText(line, Qt::ElideRight, lineRect.width()));
        QRect column = text;
        column.setLeft(text.right() - kWidth + 1);
        column.setRight(text.right() - 3);
        // Called on each paint of a row, so volumes are read only for rows that are actually
        // drawn, and a stored change shows at the next repaint.
        painter->drawText(column, Qt::AlignRight | Qt::AlignVCenter, m_volumeOf(index.row()));
        painter->restore();
    }

private:
    std::function<QString(int)> m_volumeOf;
};

}  // namespace

// The list stays empty here because m_listFilled is false until the first show. The closing
// syncList therefore returns at once, and showRows only pushes the initial m_rows state (all boxes
// closed) to the controls.
RecordsWindow::RecordsWindow(RecordStore& store, RecordEditor& editor, const Clock& clock, Dialogs& dialogs,
                             std::function<void()> showMainWindow, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      m_store(store),
      m_editor(editor),
      m_clock(clock),
      m_dialogs(dialogs),
      m_showMainWindow(std::move(showMainWindow)) {
    // pictureButton() finds controls by these object names, so renaming one breaks that lookup.
    setObjectName(QStringLiteral("Form2"));
    closeOnEscape(this);
    setWindowTitle(tr("Modification"));
    resize(kWidth, kHeight);
    // A plain background under the controls; a skin's face is painted over it.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(214, 222, 232));
    setPalette(pal);

    // The header's blanks were measured in a proportional font: a blank is about half a digit wide,
    // which is what lines "Départ", "Date" and "Connexion" up over the separators of the lines.
    QFont fixed = font();
    QLabel* header =
        addCaption(this, QStringLiteral("Label2"),
                   tr("   Temps               Départ                 Date                   Connexion "),
                   kColumnX[0], kListTop - 17, kWidth - 40);
    header->setFont(fixed);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("DataGrid1"));
    m_list->setFont(fixed);
    m_list->setUniformItemSizes(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // The list starts at (20, 37) and is 600 wide and 250 - 37 - 10 = 203 high, which leaves a
    // 10-pixel gap above the captions row.
    m_list->setGeometry(kColumnX[0], kListTop, kWidth - 40, kCaptionY - kListTop - 10);
    // The delegate is parented to the list, and its lambda captures this. volumeText maps the
    // painted row through m_order, so the column follows the date order too.
    m_list->setItemDelegate(new VolumeColumn([this](int row) { return volumeText(row); }, m_list));
    // The column's caption rides on the header, which a skin moves.
    auto* volumeCaption = new QLabel(tr("Volume"), header);
    volumeCaption->setObjectName(QStringLiteral("volumeHeader"));
    volumeCaption->setFont(fixed);
    volumeCaption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // With the header 600 wide, the caption sits at x 492 (600 - 84 - 24) and is 84 wide. As a
    // child of the header it moves wherever a skin moves the header.
    volumeCaption->setGeometry(header->width() - VolumeColumn::kWidth - 24, 0, VolumeColumn::kWidth,
                               header->height());

    // The skin files call these "label1(0)" to "label1(3)": the records window's label array.
    const QLabel* columns[] = {
        addCaption(this, QStringLiteral("Label1_0"), tr("Temps passé :"), kColumnX[0], kCaptionY,
                   kColumnWidth[0]),
        addCaption(this, QStringLiteral("Label1_2"), tr("Heure de départ:"), kColumnX[1], kCaptionY,
                   kColumnWidth[1]),
        addCaption(this, QStringLiteral("Label1_3"), tr("Date :"), kColumnX[2], kCaptionY, kColumnWidth[2]),
        addCaption(this, QStringLiteral("Label1_1"), tr("Connexion:"), kColumnX[3], kCaptionY,
                   kColumnWidth[3]),
    };

    m_addDuration = disabledTextBox(this, QStringLiteral("Text4"), kColumnX[0], kAddRowY, kColumnWidth[0]);
    m_addStartTime = disabledTextBox(this, QStringLiteral("Text6"), kColumnX[1], kAddRowY, kColumnWidth[1]);
    m_addDate = disabledTextBox(this, QStringLiteral("Text5"), kColumnX[2], kAddRowY, kColumnWidth[2]);
    m_addPlan = disabledTextBox(this, QStringLiteral("Text10"), kColumnX[3], kAddRowY, kColumnWidth[3]);
    m_editDuration = disabledTextBox(this, QStringLiteral("Text3"), kColumnX[0], kEditRowY, kColumnWidth[0]);
    m_editStartTime = disabledTextBox(this, QStringLiteral("Text2"), kColumnX[1], kEditRowY, kColumnWidth[1]);
    m_editDate = disabledTextBox(this, QStringLiteral("Text9"), kColumnX[2], kEditRowY, kColumnWidth[2]);
    m_editPlan = disabledTextBox(this, QStringLiteral("Text99"), kColumnX[3], kEditRowY, kColumnWidth[3]);

    // The boxes of both rows are read by their column's caption.
    QLineEdit* const rows[2][4] = {{m_addDuration, m_addStartTime, m_addDate, m_addPlan},
                                   {m_editDuration, m_editStartTime, m_editDate, m_editPlan}};
    for (const auto& row : rows) {
        for (int column = 0; column < 4; ++column)
            row[column]->setAccessibleName(columns[column]->text());
    }

    m_openAdd = captionedButton(this, QStringLiteral("Command2"), QString(), tr("Ajouter"), 515, kAddRowY - 2,
                                62, 26);
    m_confirmAdd =
        captionedButton(this, QStringLiteral("Command3"), QString(), tr("OK"), 582, kAddRowY - 2, 38, 26);
    m_openEdit = captionedButton(this, QStringLiteral("Command4"), QString(), tr("Modifier"), 515,
                                 kEditRowY - 2, 62, 26);
    m_confirmEdit =
        captionedButton(this, QStringLiteral("Command5"), QString(), tr("OK"), 582, kEditRowY - 2, 38, 26);
    m_remove =
        captionedButton(this, QStringLiteral("Command1"), QString(), tr("Supprimer"), 515, 350, 105, 26);
    // The exit button is the only one with a tooltip. It sits at x 612, 8 pixels from the right
    // edge of the built-in 640-pixel width.
    m_exit = captionedButton(this, QStringLiteral("Command6"), tr("Sortir"), QStringLiteral("X"), kWidth - 28,
                             6, 20, 20);

    // The exports live in the list's context menu; their shortcuts work anywhere in the window.
    auto* exportAll = new QAction(tr("Exporter en CSV…"), m_list);
    exportAll->setObjectName(QStringLiteral("exportCsv"));
    exportAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    m_exportPlanMonth = new QAction(tr("Exporter ce forfait et ce mois en CSV…"), m_list);
    m_exportPlanMonth->setObjectName(QStringLiteral("exportPlanMonthCsv"));
    m_exportPlanMonth->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E));
    for (QAction* a : {exportAll, m_exportPlanMonth}) {
        // WindowShortcut makes the keys work while any widget of the window has focus, even though
        // the actions belong to the list. Adding them to the list is what puts them in its
        // ActionsContextMenu.
        a->setShortcutContext(Qt::WindowShortcut);
        a->setShortcutVisibleInContextMenu(true);
        m_list->addAction(a);
    }
    auto* separator = new QAction(m_list);
    separator->setSeparator(true);
    m_list->addAction(separator);
    m_dateOrderAction = new QAction(tr("Classer par date (la plus récente en bas)"), m_list);
    m_dateOrderAction->setObjectName(QStringLiteral("dateOrder"));
    m_dateOrderAction->setCheckable(true);
    m_list->addAction(m_dateOrderAction);
    // showInDateOrder also sets the check itself when called from outside. Its early return on an
    // unchanged value ends the loop that setChecked's toggled signal would start.
    connect(m_dateOrderAction, &QAction::toggled, this, &RecordsWindow::showInDateOrder);
    m_list->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(exportAll, &QAction::triggered, this, &RecordsWindow::exportAll);
    connect(m_exportPlanMonth, &QAction::triggered, this, &RecordsWindow::exportSelectedPlanMonth);

    connect(m_list, &QListWidget::currentRowChanged, this, &RecordsWindow::selectRecord);
    // currentRowChanged does not fire for a click on the row that is already current, so the click
    // selects again and the edit row is read back from that record.
    connect(m_list, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { selectRecord(m_list->row(item)); });
    connect(m_openAdd, &QAbstractButton::clicked, this, &RecordsWindow::openAddRow);
    connect(m_confirmAdd, &QAbstractButton::clicked, this, &RecordsWindow::confirmAdd);
    connect(m_openEdit, &QAbstractButton::clicked, this, &RecordsWindow::openEditRow);
    connect(m_confirmEdit, &QAbstractButton::clicked, this, &RecordsWindow::confirmEdit);
    connect(m_remove, &QAbstractButton::clicked, this, &RecordsWindow::removeRecord);
    connect(m_exit, &QAbstractButton::clicked, this, &RecordsWindow::exitWindow);

    // Whoever changes the records (the counter at the end of a connection, the month reset), the
    // list follows.
    m_store.changed.set([this] { syncList(); });
    syncList();
    showRows();
}

RecordsWindow::~RecordsWindow() {
    // Without this, a later store change would call syncList on a destroyed window.
    m_store.changed.clear();
}

void RecordsWindow::setFace(const QPixmap& face) {
    if (face.isNull())
        return;
    // The device-independent size gives a high-DPI pixmap its logical size rather than its pixel
    // count.
    resize(face.deviceIndependentSize().toSize());
    applyFace(this, face);
}

PictureButton* RecordsWindow::pictureButton(const QString& objectName) const {
    return findChild<PictureButton*>(objectName);
}

void RecordsWindow::mousePressEvent(QMouseEvent* event) {
    // Any button drags the window by its face.
    dragWindowByFace(this);
    event->accept();
}

void RecordsWindow::showEvent(QShowEvent* event) {
    // On the first show m_shown is empty, so syncList finds head = tail = 0 and adds every line in
    // one addItems call.
    if (!m_listFilled) {
        m_listFilled = true;
        syncList();
    }
    QWidget::showEvent(event);
}

void RecordsWindow::closeEvent(QCloseEvent* event) {
    // The window is never destroyed: closing it is leaving it.
    event->ignore();
    exitWindow();
}

void RecordsWindow::selectRecord(int row) {
    // Going through run means the boxes are read first and the edit row shown afterwards. When a
    // step is already running, the row change is dropped.
    run([&] { m_editor.select(m_rows, recordAt(row)); });
}

void RecordsWindow::showInDateOrder(bool on) {
    // An unchanged value returns here, which ends the toggled → showInDateOrder → setChecked
    // cycle.
    if (on == m_dateOrder)
        return;
    m_dateOrder = on;
    if (m_dateOrderAction->isChecked() != on)
        m_dateOrderAction->setChecked(on);
    // The same record stays selected, on its new row.
    m_busy = true;
    syncList();
    m_busy = false;
    showRows();
}

QString RecordsWindow::volumeText(int row) const {
    const int record = recordAt(row);
    if (record < 0)
        return {};
    const std::optional<Volume> volume = m_store.volumeAt(record);
    return volume ? qs(bytesText(volume->total(), QtTranslator())) : tr("inconnu");
}

int RecordsWindow::recordAt(int row) const {
    // Any row outside m_order gives -1, including the -1 that currentRow returns when nothing is
    // current.
    return row >= 0 && row < static_cast<int>(m_order.size())
               ? static_cast<int>(m_order[static_cast<std::size_t>(row)])
               : -1;
}

int RecordsWindow::rowOf(int record) const {
    if (record < 0)
        return -1;
    // A linear search over m_order, which is either the identity or dateOrder's permutation.
    const auto at = std::find(m_order.begin(), m_order.end(), static_cast<std::size_t>(record));
    return at == m_order.end() ? -1 : static_cast<int>(at - m_order.begin());
}

void RecordsWindow::openAddRow() {
    // The clock gives the add row its start time and date; the editor fills the remaining fields
    // itself.
    run([&] { m_editor.openAddRow(m_rows, m_clock); });
}

void RecordsWindow::confirmAdd() {
    run([&] { m_editor.add(m_rows); });
}

void RecordsWindow::openEditRow() {
    run([&] { m_editor.openEditRow(m_rows); });
}

void RecordsWindow::confirmEdit() {
    run([&] { m_editor.modify(m_rows); });
}

void RecordsWindow::removeRecord() {
    run([&] { m_editor.remove(m_rows); });
}

void RecordsWindow::exitWindow() {
    // The callback may be empty, in which case the window only hides.
    hide();
    if (m_showMainWindow)
        m_showMainWindow();
}

void RecordsWindow::exportAll() {
    // The empty selection is the "every record" case of exportAll.
    exportRecordsCsv(m_store, m_dialogs, {}, m_dataFiles);
}

void RecordsWindow::exportSelectedPlanMonth() {
    // Despite the name, row holds a store position, read through m_order. It is checked again
    // against the store's count before indexing its lines.
    const int row = recordAt(m_list->currentRow());
    if (row < 0 || row >= m_store.count())
        return;
    // When selectionOf yields nothing for the line, nothing is exported.
    if (std::optional<CsvSelection> selection = selectionOf(m_store.lines()[static_cast<std::size_t>(row)]))
        exportRecordsCsv(m_store, m_dialogs, *selection, m_dataFiles);
}

void RecordsWindow::run(const std::function<void()>& step) {
    // A nested call (a store change or a list signal fired during step) returns here instead of
    // starting a second step on half-updated rows.
    if (m_busy)
        return;
    m_busy = true;
    // The boxes are read first so the editor works on what the user typed, not on the last values
    // shown.
    readRows();
    step();
    // m_busy is cleared before syncList so that its reselect check can run. After a step the list
    // is normally already in sync, and syncList then returns early.
    m_busy = false;
    syncList();
    showRows();
}

void RecordsWindow::readRows() {
    m_rows.addDuration = m_addDuration->text().toStdString();
    m_rows.addStartTime = m_addStartTime->text().toStdString();
    m_rows.addDate = m_addDate->text().toStdString();
    m_rows.addPlan = m_addPlan->text().toStdString();
    m_rows.editDuration = m_editDuration->text().toStdString();
    m_rows.editStartTime = m_editStartTime->text().toStdString();
    m_rows.editDate = m_editDate->text().toStdString();
    m_rows.editPlan = m_editPlan->text().toStdString();
    // selected is a store position, not a list row, so it stays valid when the date order reorders
    // rows.
    m_rows.selected = recordAt(m_list->currentRow());
}

void RecordsWindow::showRows() {
    setTextIfChanged(m_addDuration, m_rows.addDuration);
    setTextIfChanged(m_addStartTime, m_rows.addStartTime);
    setTextIfChanged(m_addDate, m_rows.addDate);
    setTextIfChanged(m_addPlan, m_rows.addPlan);
    setTextIfChanged(m_editDuration, m_rows.editDuration);
    setTextIfChanged(m_editStartTime, m_rows.editStartTime);
    setTextIfChanged(m_editDate, m_rows.editDate);
    setTextIfChanged(m_editPlan, m_rows.editPlan);
    for (QLineEdit* box : {m_addDuration, m_addStartTime, m_addDate, m_addPlan})
        box->setEnabled(m_rows.addRowEnabled);
    for (QLineEdit* box : {m_editDuration, m_editStartTime, m_editDate, m_editPlan})
        box->setEnabled(m_rows.editRowEnabled);
    m_confirmAdd->setEnabled(m_rows.addConfirmEnabled);
    m_confirmEdit->setEnabled(m_rows.editConfirmEnabled);
    // The plan-and-month export needs a selected record, so it is disabled whenever none is
    // selected.
    m_exportPlanMonth->setEnabled(m_rows.selected >= 0);
    if (m_list->currentRow() != rowOf(m_rows.selected)) {
        // Blocking signals stops setCurrentRow from firing currentRowChanged, which would run
        // selectRecord and a second step. rowOf(-1) is -1, which clears the current row.
        const QSignalBlocker block(m_list);
        m_list->setCurrentRow(rowOf(m_rows.selected));
    }
}

void RecordsWindow::syncList() {
    if (!m_listFilled)
        return;
    const std::vector<std::string>& stored = m_store.lines();
    std::vector<std::string> ordered;
    if (m_dateOrder) {
        // In date order the lines are copied in m_order's sequence. In stored order m_order is
        // simply 0, 1, 2, … over the stored lines.
        m_order = dateOrder(stored);
        ordered.reserve(stored.size());
        for (std::size_t i : m_order)
            ordered.push_back(stored[i]);
    } else {
        m_order.resize(stored.size());
        std::iota(m_order.begin(), m_order.end(), std::size_t{0});
    }
    const std::vector<std::string>& lines = m_dateOrder ? ordered : stored;
    // The current row and its line are kept so that, once the items change, the code can tell
    // whether the selection now stands on another line.
    const int before = m_list->currentRow();
    const std::string selectedLine = before >= 0 && before < static_cast<int>(m_shown.size())
                                         ? m_shown[static_cast<std::size_t>(before)]
                                         : std::string();
    // Only the stretch between the common head and the common tail changes: one item for an
    // append, a replace or a removal, whatever the length of the list.
    const std::size_t shown = m_shown.size();
    const std::size_t wanted = lines.size();
    std::size_t head = 0;
    while (head < shown && head < wanted && m_shown[head] == lines[head])
        ++head;
    std::size_t tail = 0;
    // tail is bounded by what head left on both sides, so the two never overlap. Example: shown
    // [a,b,c], wanted [a,c]: head 1, tail 1, and only item 1 (b) is removed.
    while (tail < shown - head && tail < wanted - head &&
           m_shown[shown - 1 - tail] == lines[wanted - 1 - tail])
        ++tail;
    // Nothing differs, so the items, m_shown and the selection are all left as they are.
    if (head == shown && head == wanted)
        return;
    {
        // Signals stay blocked while items change, so removals do not fire currentRowChanged
        // mid-update; the check after the update handles the selection instead.
        const QSignalBlocker block(m_list);
        const std::size_t oldEnd = shown - tail;
        const std::size_t newEnd = wanted - tail;
        std::size_t i = head;
        for (; i < oldEnd && i < newEnd; ++i)
            m_list->item(static_cast<int>(i))->setText(qs(lines[i]));
        if (oldEnd > newEnd) {
            // Removing from the end of the stretch backwards keeps the lower indexes valid.
            for (std::size_t k = oldEnd; k > newEnd; --k)
                delete m_list->takeItem(static_cast<int>(k - 1));
        } else if (newEnd > i) {
            QStringList added;
            added.reserve(static_cast<qsizetype>(newEnd - i));
            for (std::size_t k = i; k < newEnd; ++k)
                added << qs(lines[k]);
            // With no common tail the new items belong at the end and are appended in one call;
            // otherwise each is inserted before the tail, in order.
            if (tail == 0) {
                m_list->addItems(added);
            } else {
                for (qsizetype k = 0; k < added.size(); ++k)
                    m_list->insertItem(static_cast<int>(i) + static_cast<int>(k), added[k]);
            }
        }
    }
    m_shown = lines;
    // The list changed behind the window's back (a record counted, the month cleared): when the
    // selection now stands on another line, the edit row follows it.
    if (m_busy)
        return;
    const int after = m_list->currentRow();
    const std::string nowSelected = after >= 0 && after < static_cast<int>(m_shown.size())
                                        ? m_shown[static_cast<std::size_t>(after)]
                                        : std::string();
    // A changed row with the same line still needs a select, because m_rows.selected is a store
    // position. Example: record 3 selected, record 1 removed: the current row becomes 2, so record
    // 2 is selected.
    if (after != before || nowSelected != selectedLine) {
        m_busy = true;
        readRows();
        // recordAt gives -1 when no row is current, and the editor then clears its selection.
        m_editor.select(m_rows, recordAt(after));
        m_busy = false;
        showRows();
    }
}

}  // namespace vq
