/*
 * Encodes indexed frames as a GIF89a file: a header and global colour table taken from the first
 * frame, a looping extension, then for each frame a control block, an image descriptor and pixels
 * compressed by CompressLzw, whose variable-width codes CodeWriter packs into sub-blocks.
 */
#include "GifWriter.h"

#include <QFile>
#include <QHash>

#include <vector>

namespace {

// LZW codes packed least significant bit first into 255-byte sub-blocks.
class CodeWriter {
public:
    void Put(int code, int width)
    {
        // Fewer than 8 bits are pending before each call and width is at most 12, so m_bits never
        // holds more than 19 bits. Example: Put(256, 9) emits byte 0x00 and leaves 1 bit pending.
        m_bits |= static_cast<quint32>(code) << m_count;
        m_count += width;
        while (m_count >= 8) {
            m_bytes.push_back(static_cast<char>(m_bits & 0xff));
            m_bits >>= 8;
            m_count -= 8;
        }
    }
    QByteArray Finish()
    {
        // The last partial byte is padded with zero bits; each sub-block carries its own length
        // byte, and a zero-length block ends the data.
        if (m_count > 0) {
            m_bytes.push_back(static_cast<char>(m_bits & 0xff));
        }
        QByteArray blocks;
        for (int at = 0; at < m_bytes.size(); at += 255) {
            const QByteArray chunk = m_bytes.mid(at, 255);
            blocks.append(static_cast<char>(chunk.size()));
            blocks.append(chunk);
        }
        blocks.append('\0');
        return blocks;
    }

private:
    QByteArray m_bytes;
    quint32 m_bits = 0;
    int m_count = 0;
};

QByteArray CompressLzw(const std::vector<quint8>& pixels, int minCodeSize)
{
    const int clear = 1 << minCodeSize;
    const int end = clear + 1;
    CodeWriter out;
    // Codes stay below 4096 (12 bits), so the shifted prefix never overlaps the pixel byte.
    QHash<quint32, int> table; // (prefix code << 8 | pixel) -> code
    int next = end + 1;
    // With minCodeSize 8: clear is 256, end is 257, the first new code is 258 and codes start 9
    // bits wide.
    int width = minCodeSize + 1;
    out.Put(clear, width);
    // An empty frame yields only the clear and end codes.
    int prefix = pixels.empty() ? -1 : pixels[0];
    for (std::size_t i = 1; i < pixels.size(); ++i) {
        const quint32 key = static_cast<quint32>(prefix) << 8 | pixels[i];
        const auto found = table.constFind(key);
        if (found != table.constEnd()) {
            prefix = found.value();
            continue;
        }
        out.Put(prefix, width);
        if (next < 4096) {
            table.insert(key, next++);
            // The width grows once next passes the range of the current width: at width 9 it
            // becomes 10 when next reaches 513.
            if (next > (1 << width) && width < 12) {
                ++width;
            }
        } else {
            // Table full: the current key is not added, a clear code goes out at width 12, and
            // codes restart from end + 1 at the starting width.
            out.Put(clear, width);
            table.clear();
            next = end + 1;
            width = minCodeSize + 1;
        }
        prefix = pixels[i];
    }
    if (prefix >= 0) {
        out.Put(prefix, width);
    }
    out.Put(end, width);
    return out.Finish();
}

void PutShort(QByteArray& out, int value)
{
    out.append(static_cast<char>(value & 0xff));
    out.append(static_cast<char>((value >> 8) & 0xff));
}

} // namespace

bool WriteLoopingGif(const QString& path, const QVector<QImage>& frames, int frameDelayMs)
{
    if (frames.isEmpty()) {
        return false;
    }
    const QVector<QRgb> colours = frames.first().colorTable();
    const int w = frames.first().width();
    const int h = frames.first().height();
    QByteArray gif("GIF89a");
    PutShort(gif, w);
    PutShort(gif, h);
    gif.append(static_cast<char>(0xf7)); // global table of 256 colours
    gif.append('\0');                    // background index
    gif.append('\0');                    // no aspect ratio
    for (int i = 0; i < 256; ++i) {
        // Missing entries are padded with black, so the table always has 256 colours.
        const QRgb c = i < colours.size() ? colours[i] : 0;
        gif.append(static_cast<char>(qRed(c)));
        gif.append(static_cast<char>(qGreen(c)));
        gif.append(static_cast<char>(qBlue(c)));
    }
    gif.append(QByteArray::fromHex("21ff0b4e45545343415045322e300301000000")); // NETSCAPE2.0: loop for ever
    for (const QImage& frame : frames) {
        gif.append(QByteArray::fromHex("21f904"));
        gif.append(static_cast<char>(0x09)); // restore to background, transparent index
        // The delay is in hundredths of a second: 80 ms gives 8, and anything under 10 ms gives 0.
        PutShort(gif, frameDelayMs / 10);
        gif.append('\0'); // transparent index 0
        gif.append('\0');
        gif.append(',');
        PutShort(gif, 0);
        PutShort(gif, 0);
        PutShort(gif, w);
        PutShort(gif, h);
        gif.append('\0');
        std::vector<quint8> pixels;
        pixels.reserve(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        for (int y = 0; y < h; ++y) {
            const uchar* line = frame.constScanLine(y);
            // Copies w index bytes per row, using the first frame's size.
            pixels.insert(pixels.end(), line, line + w);
        }
        gif.append(static_cast<char>(8));
        gif.append(CompressLzw(pixels, 8));
    }
    gif.append(';');
    QFile file(path);
    // Also false when the file cannot be opened or is written short.
    return file.open(QIODevice::WriteOnly) && file.write(gif) == gif.size();
}
