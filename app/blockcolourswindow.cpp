// SPDX-License-Identifier: MIT
#include "blockcolourswindow.h"

#include "formats.h"
#include "gplfile.h"
#include "safefile.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

BlockColoursWindow::BlockColoursWindow(QWidget *parent)
    : QWidget(parent, Qt::Tool)
{
    setWindowTitle(tr("Block colours"));
    setObjectName(QStringLiteral("BlockColoursWindow"));
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("lBlockSummary"));
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("lstBlockColours"));
    m_list->setIconSize(QSize(16, 16));
    m_list->setUniformItemSizes(true);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    auto *add = new QPushButton(tr("&Add to palette"), this);
    add->setObjectName(QStringLiteral("btnAddToPalette"));
    auto *exportButton = new QPushButton(tr("Export .&gpl..."), this);
    exportButton->setObjectName(QStringLiteral("btnExportBlockGpl"));
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lBlockStatus"));
    m_status->setTextFormat(Qt::PlainText);
    m_status->setWordWrap(true);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(exportButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_summary);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    layout->addWidget(m_status);

    connect(add, &QPushButton::clicked, this, [this] { emit addToPalette(colourValues()); });
    connect(exportButton, &QPushButton::clicked, this, [this] {
        const QString fileName = QFileDialog::getSaveFileName(this, tr("Export as a GIMP palette"),
                                                              QStringLiteral("block.gpl"),
                                                              tr("GIMP palettes (*.gpl)"));
        if (!fileName.isEmpty())
            exportGpl(fileName);
    });
    // Wide enough for the widest value with its count, so that the count is never cut off.
    const int widest = m_list->fontMetrics().horizontalAdvance(
        tr("%1  (%2 px)").arg(QStringLiteral("oklch(.999 .999 359.99)")).arg(1024));
    const int margins = layout->contentsMargins().left() + layout->contentsMargins().right();
    const int chrome = m_list->iconSize().width() + 4 * m_list->frameWidth() + 16
        + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_list);
    resize(std::max(240, widest + chrome + margins), 320);
}

void BlockColoursWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    emit shownChanged(true);
}

void BlockColoursWindow::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous())
        emit shownChanged(false);
}

void BlockColoursWindow::setBlock(const QImage &block)
{
    m_block = block;
    QList<colour::ColourCount> colours = colour::distinctColours(block);
    // Auto Refresh hands in every changed block: where the list would read the same, it stays as
    // it is, with the row the user picked and the place scrolled to.
    if (colours == m_colours && m_list->count() == colours.size())
        return;
    m_colours = std::move(colours);
    refresh();
}

void BlockColoursWindow::setFormat(int format)
{
    if (format == m_format)
        return;
    m_format = format;
    refresh();
}

QList<QRgb> BlockColoursWindow::colourValues() const
{
    QList<QRgb> values;
    values.reserve(m_colours.size());
    for (const colour::ColourCount &count : m_colours)
        values.append(count.colour);
    return values;
}

QString BlockColoursWindow::summary() const
{
    return m_summary->text();
}

QString BlockColoursWindow::exportGpl(const QString &fileName)
{
    QList<colour::PaletteEntry> entries;
    for (const colour::ColourCount &count : m_colours)
        entries.append({count.colour, {}, false});
    const QString failure = safefile::replaceChosen(
        QFile::encodeName(fileName), colour::gplText(entries, QFileInfo(fileName).completeBaseName()));
    m_status->setText(failure.isEmpty() ? tr("Exported to %1.").arg(fileName)
                                        : tr("Could not write %1: %2").arg(fileName, failure));
    return failure;
}

void BlockColoursWindow::refresh()
{
    m_summary->setText(tr("Colours in the block: %1").arg(m_colours.size()));
    // The row the user picked stays picked while its colour is in the block, and the list stays
    // scrolled where it was.
    const QListWidgetItem *current = m_list->currentItem();
    const QVariant picked = current ? current->data(Qt::UserRole) : QVariant();
    const int scrolled = m_list->verticalScrollBar()->value();
    m_list->clear();
    for (const colour::ColourCount &count : m_colours) {
        QPixmap pixmap(16, 16);
        pixmap.fill(QColor::fromRgb(count.colour));
        QPainter painter(&pixmap);
        painter.setPen(Qt::black);
        painter.drawRect(0, 0, 15, 15);
        painter.end();
        auto *item = new QListWidgetItem(
            QIcon(pixmap), tr("%1  (%2 px)").arg(colour::valueText(count.colour, m_format)).arg(count.pixels), m_list);
        item->setData(Qt::UserRole, uint(count.colour));
        if (picked == item->data(Qt::UserRole))
            m_list->setCurrentItem(item);
    }
    // Laid out now, so that the scroll bar has its range back before it is set.
    m_list->doItemsLayout();
    m_list->verticalScrollBar()->setValue(scrolled);
}
