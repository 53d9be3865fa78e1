/*
 * Draws and fills the "Statistiques" window for the plan in use over its billing month. refresh()
 * gathers the plan's recorded connections, plus the one being counted, and builds the month's
 * terms from MainState. It then asks monthChart() for the time figures, or showVolume() for the
 * volume ones, and fills the labels from them. MonthChartView takes either chart, divides its
 * figures into hours, Mo or Go as a Series, and paints the cumulative curve above the daily bars.
 * A timer repeats refresh() every kRefreshInterval milliseconds, only between showEvent and
 * hideEvent.
 */
#include "plans/qt/statistics_window.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/duration.h"
#include "core/numbers.h"
#include "core/price.h"
#include "core/qt/translations.h"
#include "core/volume.h"
#include "skins/qt/window_chrome.h"

namespace vq {
namespace {

constexpr int kLeftMargin = 46;
constexpr int kRightMargin = 14;
constexpr int kTopMargin = 24;
constexpr int kDayLabels = 18;
constexpr int kGap = 34;
// Seconds per hour, the unit the time chart is counted in.
constexpr double kHour = 3600.0;

QString quoted(const std::string& name) {
    return QCoreApplication::translate("vq::StatisticsWindow", "« %1 »").arg(qs(name));
}

// Units between grid lines, so that about four lines span `most`.
double gridStep(double most) {
    // The first step that gives at most five intervals wins: with a top of 44, 44/2 and 44/5
    // exceed five, and 44/10 = 4.4 picks 10.
    for (double step : {1.0, 2.0, 5.0, 10.0, 20.0, 50.0, 100.0, 200.0, 500.0}) {
        if (most / step <= 5)
            return step;
    }
    // Tops above 2500 units all get a step of 1000.
    return 1000.0;
}

}  // namespace

MonthChartView::MonthChartView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("chart"));
    setMinimumSize(560, 330);
}

template <typename Chart, typename Figures>
MonthChartView::Series MonthChartView::scaled(const Chart& chart, const Figures& days, double unit,
                                              double used, double allowance, double projected) {
    Series s;
    // Day labels are counted from the month's first day.
    s.start = chart.month.start;
    for (auto figure : days)
        s.days.push_back(static_cast<double>(figure) / unit);
    for (auto figure : chart.cumulative)
        s.cumulative.push_back(static_cast<double>(figure) / unit);
    s.todayIndex = chart.todayIndex;
    s.used = used / unit;
    s.allowance = allowance / unit;
    s.projected = projected / unit;
    return s;
}

void MonthChartView::setChart(const MonthChart& chart, double nowFraction) {
    setSeries(scaled(chart, chart.daySeconds, kHour, static_cast<double>(chart.usedSeconds),
                     static_cast<double>(chart.allowanceSeconds),
                     static_cast<double>(chart.projection.usedSeconds)),
              nowFraction);
}

void MonthChartView::setChart(const VolumeChart& chart, double nowFraction) {
    // The unit is chosen from the largest of the three totals, so the curve, the allowance and the
    // bars share one scale.
    const bool megabytes =
        std::max({chart.usedBytes, chart.allowanceBytes, chart.projectedBytes}) < kBytesPerGo;
    Series s = scaled(chart, chart.dayBytes, static_cast<double>(megabytes ? kBytesPerMo : kBytesPerGo),
                      static_cast<double>(chart.usedBytes), static_cast<double>(chart.allowanceBytes),
                      static_cast<double>(chart.projectedBytes));
    s.volume = true;
    s.megabytes = megabytes;
    setSeries(std::move(s), nowFraction);
}

void MonthChartView::setSeries(Series series, double nowFraction) {
    m_series = std::move(series);
    // Out-of-range fractions are clamped to [0, 1], keeping today's point within today's column.
    m_nowFraction = std::clamp(nowFraction, 0.0, 1.0);
    update();
}

QString MonthChartView::unitText(double value) const {
    if (!m_series.volume)
        return QCoreApplication::translate("vq::StatisticsWindow", "%1 h").arg(value, 0, 'f', 0);
    // Values are shown with no decimals, so 0.4 reads as "0".
    return m_series.megabytes ? tr("%1 Mo").arg(value, 0, 'f', 0) : tr("%1 Go").arg(value, 0, 'f', 0);
}

void MonthChartView::setColours(const QColor& background, const QColor& ink) {
    m_background = background;
    m_ink = ink;
    update();
}

QRect MonthChartView::curveArea() const {
    // The fixed margins, the gap and the day labels come off first; the curve gets 60% of what is
    // left, and the bars get the rest. At a height of 330 the usable height is 254 and the curve
    // is 152 high.
    const int usable = height() - kTopMargin - kGap - kDayLabels;
    return QRect(kLeftMargin, kTopMargin, width() - kLeftMargin - kRightMargin, usable * 6 / 10);
}

QRect MonthChartView::barArea() const {
    const QRect curve = curveArea();
    // Continuing the 330 example, the curve's bottom is 175, so the bars run from 209 down to the
    // day labels, 103 high.
    const int top = curve.bottom() + kGap;
    return QRect(kLeftMargin, top, curve.width(), height() - kDayLabels - top);
}

double MonthChartView::dayWidth() const {
    // An empty series counts as one day so the division never goes by zero.
    const auto days = static_cast<double>(std::max<std::size_t>(m_series.days.size(), 1));
    return curveArea().width() / days;
}

QRect MonthChartView::barRect(int dayIndex) const {
    if (dayIndex < 0 || dayIndex >= static_cast<int>(m_series.days.size()))
        return {};
    const double value = m_series.days[static_cast<std::size_t>(dayIndex)];
    if (value <= 0)
        return {};
    // Every bar is scaled to the same busiest day, so bar heights compare across the month.
    const double most = *std::max_element(m_series.days.begin(), m_series.days.end());
    // The scale goes to the next whole unit above the busiest day.
    const double scale = std::ceil(most);
    const QRect area = barArea();
    const double w = dayWidth();
    // Any day with use is at least one pixel high, so it stays visible.
    const int h = std::max(1, static_cast<int>(std::lround(area.height() * value / scale)));
    // Each bar starts 15% into its day and is 70% wide: with 20 px days it starts 3 px in and is
    // 14 px wide.
    const int x = area.left() + static_cast<int>(std::lround(w * dayIndex + w * 0.15));
    return QRect(x, area.bottom() + 1 - h, std::max(1, static_cast<int>(std::lround(w * 0.7))), h);
}

void MonthChartView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), m_background);
    const Series& m = m_series;
    // With no days there is nothing to scale, so only the background is painted.
    if (m.days.empty())
        return;
    p.setRenderHint(QPainter::Antialiasing);
    QFont small = font();
    small.setPixelSize(10);
    p.setFont(small);
    QColor grid = m_ink;
    grid.setAlpha(45);
    QColor faint = m_ink;
    faint.setAlpha(170);
    const QColor allowanceColour = palette().color(QPalette::Highlight);
    const int days = static_cast<int>(m.days.size());
    const double w = dayWidth();

    // The month's total against the allowance, and where the pace so far takes it.
    const QRect curve = curveArea();
    // The top leaves 10% headroom above the highest of allowance, projection and use, and is never
    // below 1.1 units, so the curve never touches the top edge.
    const double top = std::max({m.allowance, m.projected, m.used, 1.0}) * 1.1;
    const double step = gridStep(top);
    const auto yOf = [&](double value) { return curve.bottom() - curve.height() * value / top; };
    const auto xOf = [&](double day) { return curve.left() + w * day; };
    // Lines stop at the last multiple of step not above top; the top itself gets no line.
    for (double v = 0; v <= top; v += step) {
        const double y = yOf(v);
        p.setPen(grid);
        p.drawLine(QPointF(curve.left(), y), QPointF(curve.right(), y));
        p.setPen(faint);
        p.drawText(QRectF(0, y - 7, kLeftMargin - 6, 14), Qt::AlignRight | Qt::AlignVCenter, unitText(v));
    }
    // A plan with no allowance draws no allowance line.
    if (m.allowance > 0) {
        const double y = yOf(m.allowance);
        p.setPen(QPen(allowanceColour, 2));
        p.drawLine(QPointF(curve.left(), y), QPointF(curve.right(), y));
        // For volume, the scaled allowance is turned back into bytes, so bytesText() picks its own
        // unit for the label.
        const QString allowance =
            m.volume ? qs(bytesText(
                           static_cast<std::uint64_t>(std::llround(
                               m.allowance * static_cast<double>(m.megabytes ? kBytesPerMo : kBytesPerGo))),
                           QtTranslator()))
                     : unitText(m.allowance);
        p.drawText(QRectF(curve.left(), y - 16, curve.width() - 4, 14), Qt::AlignRight | Qt::AlignBottom,
                   tr("Forfait : %1").arg(allowance));
    }
    QPainterPath used;
    used.moveTo(xOf(0), yOf(0));
    for (int i = 0; i < static_cast<int>(m.cumulative.size()); ++i) {
        // Days before today end at their right edge; today's point stops at the part of the day
        // gone by.
        const double x = i < m.todayIndex ? i + 1 : i + m_nowFraction;
        used.lineTo(xOf(x), yOf(m.cumulative[static_cast<std::size_t>(i)]));
    }
    // The curve's last point is "now", where the dashed projection starts.
    const QPointF now = used.currentPosition();
    p.setPen(QPen(m_ink, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(used);
    p.setPen(QPen(m_ink, 1.6, Qt::DashLine, Qt::RoundCap));
    // The projection runs from now to the end of the last day.
    p.drawLine(now, QPointF(xOf(days), yOf(m.projected)));
    p.setBrush(m_ink);
    p.drawEllipse(now, 3, 3);
    p.setBrush(Qt::NoBrush);
    p.setPen(faint);
    p.drawText(QRectF(curve.left(), 4, curve.width(), 16), Qt::AlignLeft | Qt::AlignVCenter,
               tr("Total du mois (trait plein), prévision (tirets)"));

    // The days: the use per day, today's bar in full ink.
    const QRect bars = barArea();
    // The same rounded-up busiest day that barRect() scales to, so the top label matches the bars.
    const double barTop = std::max(1.0, std::ceil(*std::max_element(m.days.begin(), m.days.end())));
    p.setPen(grid);
    p.drawLine(bars.left(), bars.top(), bars.right(), bars.top());
    p.drawLine(bars.left(), bars.bottom(), bars.right(), bars.bottom());
    p.setPen(faint);
    p.drawText(QRectF(0, bars.top() - 7, kLeftMargin - 6, 14), Qt::AlignRight | Qt::AlignVCenter,
               unitText(barTop));
    p.drawText(QRectF(0, bars.bottom() - 7, kLeftMargin - 6, 14), Qt::AlignRight | Qt::AlignVCenter,
               unitText(0));
    p.drawText(QRectF(bars.left(), bars.top() - 20, bars.width(), 14), Qt::AlignLeft | Qt::AlignVCenter,
               m.volume ? tr("Volume par jour") : tr("Temps de connexion par jour"));
    // Antialiasing is turned off for the bars and day labels.
    p.setRenderHint(QPainter::Antialiasing, false);
    for (int i = 0; i < days; ++i) {
        const QRect bar = barRect(i);
        if (!bar.isEmpty()) {
            QColor c = m_ink;
            if (i != m.todayIndex)
                c.setAlpha(190);
            p.fillRect(bar, c);
        }
        const Date d = addDays(m.start, i);
        // Narrow days of less than 16 px label only every other day, and always today.
        if (w >= 16 || i % 2 == 0 || i == m.todayIndex) {
            p.setPen(i == m.todayIndex ? m_ink : faint);
            p.drawText(QRectF(bars.left() + w * i - 4, bars.bottom() + 3, w + 8, kDayLabels - 4),
                       Qt::AlignHCenter | Qt::AlignTop, QString::number(d.day));
        }
    }
}

StatisticsWindow::StatisticsWindow(const MainState& state, const RecordStore& records, const Clock& clock,
                                   const QWidget* lookFrom, QWidget* parent)
    : QWidget(parent, Qt::Window), m_state(state), m_records(records), m_clock(clock), m_lookFrom(lookFrom) {
    setObjectName(QStringLiteral("Statistiques"));
    // Lets the Escape key close the window.
    closeOnEscape(this);
    setWindowTitle(tr("Statistiques"));
    auto* layout = new QVBoxLayout(this);
    const auto label = [&](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromUtf8(name));
        l->setWordWrap(true);
        layout->addWidget(l);
        return l;
    };
    m_heading = label("heading");
    QFont bold = m_heading->font();
    bold.setBold(true);
    m_heading->setFont(bold);
    // The chart shows the time or the volume, the time first.
    auto* measures = new QHBoxLayout;
    m_showTime = new QRadioButton(tr("Temps"), this);
    m_showTime->setObjectName(QStringLiteral("showTime"));
    m_showTime->setChecked(true);
    m_showVolume = new QRadioButton(tr("Volume"), this);
    m_showVolume->setObjectName(QStringLiteral("showVolume"));
    measures->addWidget(m_showTime);
    measures->addWidget(m_showVolume);
    measures->addStretch(1);
    layout->addLayout(measures);
    // The two radio buttons are mutually exclusive, so either choice toggles m_showTime, and this
    // one connection refreshes on both.
    connect(m_showTime, &QRadioButton::toggled, this, &StatisticsWindow::refresh);
    m_chart = new MonthChartView(this);
    layout->addWidget(m_chart, 1);
    m_message = label("message");
    m_message->setAlignment(Qt::AlignCenter);
    m_used = label("used");
    m_forecast = label("forecast");
    m_amounts = label("amounts");
    resize(620, 470);

    m_timer = new QTimer(this);
    // The timer is started only in showEvent, so a hidden window does no refreshing.
    m_timer->setInterval(kRefreshInterval);
    connect(m_timer, &QTimer::timeout, this, &StatisticsWindow::refresh);
    followSkin();
    // Fills the window once at creation; showEvent refreshes it again each time it is shown.
    refresh();
}

// The chart takes the main window's counter colours, which the skin sets (its "Couleur" of LCD1).
void StatisticsWindow::followSkin() {
    // findChild searches the main window's whole tree for the counter named "LCD1".
    const QWidget* counter = m_lookFrom ? m_lookFrom->findChild<QWidget*>(QStringLiteral("LCD1")) : nullptr;
    if (counter)
        m_chart->setColours(counter->palette().color(QPalette::Window),
                            counter->palette().color(QPalette::WindowText));
    else
        m_chart->setColours(palette().color(QPalette::Base), palette().color(QPalette::Text));
}

void StatisticsWindow::refresh() {
    const MainState& s = m_state;
    // A plan counts as in use only with both a name and a month total.
    const bool planInUse = !s.planName.empty() && !s.monthTotal.empty();
    std::vector<CountedConnection> connections;
    if (planInUse)
        connections = planConnections(m_records.lines(), s.planName);
    // The connection being counted, as long as the counter has measured it so far.
    if (planInUse && s.comptage == CountingState::Counted && s.etatconnexion == ConnectionState::Open) {
        const auto date = parseDateText(s.connectionDate);
        const auto start = parseTimeText(s.connectionTime);
        const auto length = durationSeconds(s.connectionLength);
        if (date && start && length)
            connections.push_back({*date, *start, *length});
    }
    MonthTerms terms;
    // An unreadable start day falls back to the first of the month.
    terms.startDay = static_cast<int>(parseWhole(s.monthStartDay).value_or(1));
    terms.allowanceSeconds = static_cast<std::int64_t>(allowanceHours(s.temps)) * 3600;
    terms.minutePrice = parseDecimal(s.minutePrice).value_or(0);
    terms.amountDue = parseDecimal(s.amountDue).value_or(0);
    terms.freePeriod = {s.freeStart, s.freeEnd, s.payingDay, s.jourpayant};
    const Date today = m_clock.today();
    const TimeOfDay now = m_clock.now();
    // The part of today gone by: at 18:00:00 it is 64800 / 86400 = 0.75.
    const double nowFraction = (now.hour * 3600 + now.minute * 60 + now.second) / 86400.0;
    // m_countedDays is a member, so what monthChart() does with it carries over from one refresh
    // to the next.
    const MonthChart chart = monthChart(connections, terms, today, now, &m_countedDays);
    const QString period =
        tr("du %1 au %2").arg(qs(dateText(chart.month.start)), qs(dateText(addDays(chart.month.end, -1))));

    const bool volume = m_showVolume->isChecked();
    // In time mode there is a chart as soon as any second is used; in volume mode showVolume()
    // decides, and has already filled the chart and labels when it returns true.
    bool drawn = planInUse && chart.usedSeconds > 0;
    if (planInUse && volume)
        drawn = showVolume(connections, terms.startDay, today, now, nowFraction);
    m_chart->setVisible(drawn);
    m_used->setVisible(drawn);
    m_forecast->setVisible(drawn);
    // In volume mode the amounts label carries the count of connections without a volume and stays
    // hidden when that text is empty.
    m_amounts->setVisible(drawn && (!volume || !m_amounts->text().isEmpty()));
    m_message->setVisible(!drawn);
    if (!planInUse) {
        m_heading->setText(tr("Aucun forfait en cours"));
        m_message->setText(tr(
            "Choisissez ou enregistrez un forfait dans la fenêtre principale pour voir ses statistiques."));
        return;
    }
    m_heading->setText(tr("Forfait %1 : mois %2").arg(quoted(s.planName), period));
    if (!drawn) {
        m_message->setText(volume ? tr("Aucun volume n'est mesuré pour ce forfait %1.").arg(period)
                                  : tr("Aucune connexion n'est enregistrée pour ce forfait %1.").arg(period));
        return;
    }
    // The volume side has already filled the chart and the labels.
    if (volume)
        return;
    m_chart->setChart(chart, nowFraction);
    const QString used = qs(durationFromSeconds(chart.usedSeconds));
    m_used->setText(
        chart.allowanceSeconds > 0
            ? tr("Temps utilisé : %1 sur %2").arg(used, qs(durationFromSeconds(chart.allowanceSeconds)))
            : tr("Temps utilisé : %1 (sans forfait d'heures)").arg(used));
    m_forecast->setText(tr("Prévision fin de mois : %1, dépassement %2")
                            .arg(qs(durationFromSeconds(chart.projection.usedSeconds)),
                                 qs(durationFromSeconds(chart.projection.overrunSeconds))));
    m_amounts->setText(tr("Hors forfait : %1 maintenant, %2 prévus en fin de mois")
                           .arg(qs(eurosText(chart.amountDue)), qs(eurosText(chart.projection.amountDue))));
}

bool StatisticsWindow::showVolume(const std::vector<CountedConnection>& connections, int startDay, Date today,
                                  TimeOfDay now, double nowFraction) {
    const MainState& s = m_state;
    // The records whose volume was measured; the connection being counted (the last one, without a
    // record) with its volume so far. A record added by hand has none and is left out.
    std::vector<MeasuredConnection> measured;
    for (const CountedConnection& k : connections) {
        // A negative position stands for the connection being counted, which has no record; its
        // volume so far comes from MainState.
        if (k.position < 0)
            measured.push_back({k, s.connectionVolume});
        else if (const std::optional<Volume> v = m_records.volumeAt(k.position))
            measured.push_back({k, *v});
    }
    const VolumeChart chart = volumeChart(measured, startDay, allowanceBytes(s.dataAllowance), today, now);
    // With no measured byte there is nothing to draw, and refresh() shows the message instead.
    if (chart.usedBytes == 0)
        return false;
    m_chart->setChart(chart, nowFraction);
    const QString used = qs(bytesText(chart.usedBytes, QtTranslator()));
    m_used->setText(
        chart.allowanceBytes > 0
            ? tr("Volume utilisé : %1 sur %2").arg(used, qs(bytesText(chart.allowanceBytes, QtTranslator())))
            : tr("Volume utilisé : %1 (sans forfait de volume)").arg(used));
    m_forecast->setText(tr("Prévision fin de mois : %1, dépassement %2")
                            .arg(qs(bytesText(chart.projectedBytes, QtTranslator())),
                                 qs(bytesText(chart.overrunBytes, QtTranslator()))));
    // The month's volume leaves those out: say how many.
    const auto unknown =
        std::count_if(connections.begin(), connections.end(), [&](const CountedConnection& k) {
            // Only records inside the month's half-open range [start, end) that have no stored
            // volume are counted.
            return k.position >= 0 && !(k.date < chart.month.start) && k.date < chart.month.end &&
                   !m_records.volumeAt(k.position);
        });
    m_amounts->setText(unknown > 0 ? tr("Connexions du mois sans volume connu : %1").arg(unknown)
                                   : QString());
    return true;
}

void StatisticsWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    refresh();
    // The timer starts after the refresh, so the first tick comes one interval after the window is
    // shown.
    m_timer->start();
}

void StatisticsWindow::hideEvent(QHideEvent* event) {
    m_timer->stop();
    QWidget::hideEvent(event);
}

StatisticsOpener::StatisticsOpener(const MainState& state, const RecordStore& records, const Clock& clock,
                                   const QWidget* lookFrom)
    : m_state(state), m_records(records), m_clock(clock), m_lookFrom(lookFrom) {}

StatisticsOpener::~StatisticsOpener() = default;

void StatisticsOpener::open() {
    // The window is created only on first opening and reused after that; it has no parent, so the
    // opener owns it.
    if (!m_window)
        m_window = std::make_unique<StatisticsWindow>(m_state, m_records, m_clock, m_lookFrom);
    m_window->show();
    // Raising and activating bring an already open window to the front.
    m_window->raise();
    m_window->activateWindow();
}

}  // namespace vq
