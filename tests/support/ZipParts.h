/*
 * Opens the package read-only with libzip and reads each entry whole, by index, into a hash keyed
 * by the entry's name. An entry that cannot be stat'ed, opened or read to its full stated size
 * empties the hash and stops the loop, so callers get all parts or none. Past a successful open,
 * the archive is always discarded, never written back.
 */
#pragma once
// Reads every part of a zip package (an .xlsx workbook) for tests; empty when the file is no
// readable zip.

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QString>

#include <zip.h>

inline QHash<QString, QByteArray> ReadZipParts(const QString &path)
{
    QHash<QString, QByteArray> parts;
    int code = 0;
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!zip)
        return parts;
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        zip_file_t *file = nullptr;
        if (zip_stat_index(zip, zip_uint64_t(i), 0, &st) != 0 ||
            !(file = zip_fopen_index(zip, zip_uint64_t(i), 0))) {
            parts.clear();
            break;
        }
        // Sized from the stat'ed uncompressed size; the read must fill it exactly.
        QByteArray bytes(qsizetype(st.size), Qt::Uninitialized);
        const zip_int64_t got = zip_fread(file, bytes.data(), st.size);
        zip_fclose(file);
        if (got != zip_int64_t(st.size)) {
            parts.clear();
            break;
        }
        parts.insert(QString::fromUtf8(st.name), bytes);
    }
    zip_discard(zip);
    return parts;
}
