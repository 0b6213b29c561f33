/*
 * Reads a .docx zip into an ordered list of named parts, lets callers replace, add or remove
 * parts, and writes the list back as a new zip with libzip. Parts sit in m_parts in the order they
 * were first seen or added, and m_index maps each name to its position; every change keeps the two
 * in step. A part holds its bytes either in memory or as a file path, and the file is read only by
 * part() or when the package is written. Writing goes to a partial file that is renamed over the
 * target only after the zip closes without error.
 */
#include "docx/DocxPackage.h"

#include "util/WorkFolder.h"

#include "documents/DocumentsError.h"
#include "documents/DocumentsTexts.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cstdio>
#include <zip.h>

namespace {

// Turns a libzip error code into text, for the case where zip_open failed and there is no zip
// handle to ask.
QString ZipErrorText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromLocal8Bit(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

} // namespace

DocxPackage DocxPackage::read(const QString &path)
{
    const auto damaged = [&path] {
        return DocumentsError(documents::text::TemplateDamaged(path));
    };
    if (!QFileInfo(path).isFile())
        throw DocumentsError(documents::text::MergeTemplateNotFound() + QStringLiteral(": ") +
                             path);
    int code = 0;
    // A path that is not a zip, or cannot be opened, is reported as a damaged template.
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!zip)
        throw damaged();
    DocxPackage package;
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(zip, zip_uint64_t(i), 0, &st) != 0) {
            zip_discard(zip);
            throw damaged();
        }
        const QString name = QString::fromUtf8(st.name);
        // Directory entries carry no content and are skipped.
        if (name.endsWith(QLatin1Char('/')))
            continue;
        zip_file_t *file = zip_fopen_index(zip, zip_uint64_t(i), 0);
        if (!file) {
            zip_discard(zip);
            throw damaged();
        }
        // The buffer is sized from the entry's stated size. A read returning a different count
        // means a truncated or corrupt entry, and the whole read fails.
        QByteArray bytes(qsizetype(st.size), Qt::Uninitialized);
        const zip_int64_t got = zip_fread(file, bytes.data(), st.size);
        zip_fclose(file);
        if (got != zip_int64_t(st.size)) {
            zip_discard(zip);
            throw damaged();
        }
        package.setPart(name, bytes);
    }
    zip_discard(zip);
    // A package without the content types part or the main document part is rejected even when
    // every entry read without error. When a name occurs twice, setPart keeps the later entry.
    if (!package.contains(QStringLiteral("[Content_Types].xml")) ||
        !package.contains(QStringLiteral("word/document.xml")))
        throw damaged();
    return package;
}

const DocxPackage::Part *DocxPackage::find(const QString &name) const
{
    const auto it = m_index.constFind(name);
    // The stored positions are valid only because removePart rebuilds the map after every removal.
    return it == m_index.constEnd() ? nullptr : &m_parts.at(*it);
}

bool DocxPackage::contains(const QString &name) const
{
    return find(name) != nullptr;
}

QByteArray DocxPackage::part(const QString &name) const
{
    const Part *p = find(name);
    if (!p)
        return QByteArray();
    // A file-backed part is read again on each call. An unreadable file gives an empty array, the
    // same as a missing part.
    if (p->filePath.isEmpty())
        return p->bytes;
    QFile file(p->filePath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void DocxPackage::setPart(const QString &name, const QByteArray &bytes)
{
    const auto it = m_index.constFind(name);
    // A replaced part keeps its position, so the order of entries in the written zip stays the
    // same. Clearing filePath makes the new bytes win over any earlier file.
    if (it != m_index.constEnd()) {
        m_parts[*it].bytes = bytes;
        m_parts[*it].filePath.clear();
        return;
    }
    m_index.insert(name, m_parts.size());
    m_parts.append({name, bytes, QString()});
}

void DocxPackage::setPartFile(const QString &name, const QString &filePath)
{
    // setPart makes sure the name exists with empty bytes, so the index lookup on the next line
    // always finds it.
    setPart(name, QByteArray());
    m_parts[m_index.value(name)].filePath = filePath;
}

void DocxPackage::removePart(const QString &name)
{
    if (!m_index.contains(name))
        return;
    // Removing a part shifts every later part down one place, so the whole index is rebuilt from
    // m_parts.
    m_parts.removeAt(m_index.value(name));
    m_index.clear();
    for (qsizetype i = 0; i < m_parts.size(); ++i)
        m_index.insert(m_parts.at(i).name, i);
}

QList<QString> DocxPackage::names() const
{
    QList<QString> n;
    for (const Part &p : m_parts)
        n << p.name;
    return n;
}

void DocxPackage::write(const QString &path) const
{
    const QString temp = util::PartFileName(path);
    // A partial file left by an earlier failed write is removed before the zip is opened.
    QFile::remove(temp);
    int code = 0;
    zip_t *zip = zip_open(QFile::encodeName(temp).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!zip)
        throw DocumentsError(documents::text::OutputNotWritable(path, ZipErrorText(code)));
    for (const Part &p : m_parts) {
        // The buffer source neither copies nor frees the bytes (freep 0), and a file source reads
        // its file only at zip_close. Both the part bytes and the part files must therefore last
        // until zip_close.
        zip_source_t *source =
            p.filePath.isEmpty()
                ? zip_source_buffer(zip, p.bytes.constData(), zip_uint64_t(p.bytes.size()), 0)
                : zip_source_file(zip, QFile::encodeName(p.filePath).constData(), 0, -1);
        const zip_int64_t index =
            source ? zip_file_add(zip, p.name.toUtf8().constData(), source,
                                  ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8)
                   : -1;
        // When the add fails, the source still belongs to this code and is freed here. The zip is
        // discarded, so no half-written archive is finished.
        if (index < 0) {
            if (source)
                zip_source_free(source);
            const QString why = QString::fromLocal8Bit(zip_strerror(zip));
            zip_discard(zip);
            throw DocumentsError(documents::text::OutputNotWritable(path, why));
        }
        // Every entry is deflated at level 1, the fastest setting.
        zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_DEFLATE, 1);
    }
    // zip_close is where the data is actually compressed and written. On failure the partial file
    // is removed and the target is left untouched.
    if (zip_close(zip) != 0) {
        const QString why = QString::fromLocal8Bit(zip_strerror(zip));
        zip_discard(zip);
        QFile::remove(temp);
        throw DocumentsError(documents::text::OutputNotWritable(path, why));
    }
    // rename() puts the new file in the place of an old one in one step.
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) !=
        0) {
        // When the rename fails, the target keeps its old contents and the new file is removed.
        QFile::remove(temp);
        throw DocumentsError(documents::text::OutputNotWritable(
            path, QStringLiteral("no se puede sustituir el fichero")));
    }
}
