// Draws the program's icon (a ballot going into a ballot box) as PNG files of the sizes a
// desktop's menus and launchers use: make-icon OUTDIR writes OUTDIR/NxN/sorteo-mesas.png.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>

namespace {

QImage DrawIcon(int size)
{
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 256.0, size / 256.0);

    // The ballot, half inside the box: white sheet, a red and yellow band, lines of names.
    p.save();
    p.translate(128, 96);
    p.rotate(-8);
    const QRectF sheet(-52, -84, 104, 124);
    p.setPen(QPen(QColor(0x55, 0x5f, 0x6b), 5));
    p.setBrush(Qt::white);
    p.drawRoundedRect(sheet, 6, 6);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xc6, 0x0b, 0x1e));
    p.drawRect(QRectF(-47, -79, 94, 10));
    p.setBrush(QColor(0xff, 0xc4, 0x00));
    p.drawRect(QRectF(-47, -69, 94, 12));
    p.setBrush(QColor(0xc6, 0x0b, 0x1e));
    p.drawRect(QRectF(-47, -57, 94, 10));
    p.setBrush(QColor(0x7a, 0x86, 0x94));
    for (int i = 0; i < 3; ++i)
        p.drawRoundedRect(QRectF(-38, -34 + i * 20, 76, 9), 4, 4);
    p.restore();

    // The box: a blue front and a lighter lid with the slot.
    QLinearGradient front(0, 120, 0, 236);
    front.setColorAt(0, QColor(0x2f, 0x6f, 0xb3));
    front.setColorAt(1, QColor(0x1d, 0x4a, 0x7e));
    p.setPen(QPen(QColor(0x15, 0x35, 0x5a), 6));
    p.setBrush(front);
    p.drawRoundedRect(QRectF(28, 124, 200, 112), 12, 12);
    QPainterPath lid;
    lid.moveTo(20, 128);
    lid.lineTo(52, 100);
    lid.lineTo(204, 100);
    lid.lineTo(236, 128);
    lid.closeSubpath();
    p.setBrush(QColor(0x5b, 0x9b, 0xd9));
    p.drawPath(lid);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x0e, 0x22, 0x3a));
    p.drawRoundedRect(QRectF(76, 108, 104, 10), 5, 5);
    // A white tick on the front: the vote counted.
    p.setPen(QPen(Qt::white, 14, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath tick;
    tick.moveTo(96, 180);
    tick.lineTo(120, 204);
    tick.lineTo(164, 156);
    p.drawPath(tick);
    return img;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    if (argc != 2) {
        err << "Uso: make-icon CARPETA\n";
        return 2;
    }
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString dir = QStringLiteral("%1/%2x%2").arg(QString::fromLocal8Bit(argv[1])).arg(size);
        const QString file = dir + QStringLiteral("/sorteo-mesas.png");
        if (!QDir().mkpath(dir) || !DrawIcon(size).save(file)) {
            err << "No se puede escribir " << file << "\n";
            return 1;
        }
    }
    return 0;
}
