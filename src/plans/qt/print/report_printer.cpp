/*
 * Prints a ReportLayout through Qt, with every position in twips. printer() creates the target
 * once: the default printer, or the first listed one, or an A4 PDF when no printer is listed at
 * all. Each printer is set to 1440 dots per inch, so one device unit is one twip. print() names a
 * timestamped PDF in the data folder when writing to a file, draws the title and pages through
 * render(), drops the printer, and turns the result into an outcome. renderToPdf() draws the same
 * way into a chosen path.
 */
#include "plans/qt/print/report_printer.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace vq {
namespace {

constexpr int kTwipsPerInch = 1440;
constexpr int kDefaultFontSize = 10;

void setUpForTwips(QPrinter& printer) {
    // At 1440 dots per inch one device unit is one twip, so ReportLine x and y are passed to the
    // painter unchanged.
    printer.setResolution(kTwipsPerInch);
    // With full page off, the origin is the corner of the printable area rather than the paper's
    // corner.
    printer.setFullPage(false);
    printer.setDocName(QStringLiteral("Connexions"));
}

void drawLine(QPainter& painter, const ReportLine& line) {
    if (line.text.empty())
        return;
    QFont font = painter.font();
    // A line with a size of zero or less gets the 10 point default.
    font.setPointSize(line.fontSize > 0 ? line.fontSize : kDefaultFontSize);
    painter.setFont(font);
    // Positions give the top of the text; the painter writes on the baseline.
    painter.drawText(line.x, line.y + QFontMetrics(font, painter.device()).ascent(),
                     QString::fromStdString(line.text));
}

}  // namespace

QtReportPrinter::QtReportPrinter(std::string dataFolder) : m_dataFolder(std::move(dataFolder)) {}

QtReportPrinter::~QtReportPrinter() = default;

QPrinter& QtReportPrinter::printer() {
    if (!m_printer) {
        const QStringList names = QPrinterInfo::availablePrinterNames();
        // Set only when a printer is created, so it describes the current m_printer until print()
        // drops it.
        m_toFile = names.isEmpty();
        if (m_toFile) {
            m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
            m_printer->setOutputFormat(QPrinter::PdfFormat);
            m_printer->setPageSize(QPageSize(QPageSize::A4));
        } else {
            QPrinterInfo info = QPrinterInfo::defaultPrinter();
            // Some systems list printers but name no default; the first listed one is used then.
            if (info.isNull())
                info = QPrinterInfo::printerInfo(names.first());
            m_printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
        }
        setUpForTwips(*m_printer);
    }
    return *m_printer;
}

int QtReportPrinter::pageHeightTwips() {
    // The printable rectangle measured at 1440 pixels per inch gives its height in twips.
    const int height = printer().pageLayout().paintRectPixels(kTwipsPerInch).height();
    // A printer that reports no page gets the height of an A4 page's printable area.
    return height > 0 ? height : 15800;
}

ReportPrinter::Result QtReportPrinter::print(const ReportLayout& layout) {
    QPrinter& target = printer();
    QString file;
    if (m_toFile) {
        // The stamp goes down to the second, so two reports written in the same second share a
        // name.
        const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
        file = QDir(QString::fromStdString(m_dataFolder))
                   .filePath(QStringLiteral("connexions-%1.pdf").arg(stamp));
        target.setOutputFileName(file);
    }
    const bool ok = render(target, layout);
    const bool toFile = m_toFile;
    m_printer.reset();  // the next report looks for printers again
    // Only a file write can name what failed; a printer failure carries an empty detail.
    if (!ok)
        return {Outcome::Failed,
                toFile ? QCoreApplication::translate("Varlotte", "Le fichier %1 n'a pas pu être écrit.")
                             .arg(file)
                             .toStdString()
                       : ""};
    if (toFile)
        return {Outcome::SavedToFile, QDir::toNativeSeparators(file).toStdString()};
    return {Outcome::Printed, ""};
}

bool QtReportPrinter::render(QPrinter& printer, const ReportLayout& layout) {
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    painter.setPen(Qt::black);
    drawLine(painter, layout.title);
    bool ok = true;
    // The first page is already open once the painter begins, so only later pages call newPage();
    // a failed newPage() stops the loop.
    for (std::size_t i = 0; i < layout.pages.size() && ok; ++i) {
        if (i > 0)
            ok = printer.newPage();
        for (const ReportLine& line : layout.pages[i])
            drawLine(painter, line);
    }
    // painter.end() is evaluated first, so the painter is always ended, even after a failed page.
    return painter.end() && ok && printer.printerState() != QPrinter::Error;
}

bool QtReportPrinter::renderToPdf(const ReportLayout& layout, const QString& path) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setOutputFileName(path);
    setUpForTwips(printer);
    // A render that leaves an empty or missing file counts as failed.
    return render(printer, layout) && QFileInfo(path).size() > 0;
}

}  // namespace vq
