#pragma once
// The parts of a .docx (a zip package) held in memory: read whole, changed, written whole.
// Reading a file that is not a readable package throws DocumentsError with the Spanish message
// naming the file.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

class DocxPackage
{
public:
    static DocxPackage read(const QString &path);

    bool contains(const QString &name) const;
    QByteArray part(const QString &name) const; // empty when missing
    void setPart(const QString &name, const QByteArray &bytes); // adds it when missing
    // A part whose bytes are read from a file when the package is written (a large part is
    // never held in memory whole); the file must stay until then.
    void setPartFile(const QString &name, const QString &filePath);
    void removePart(const QString &name);
    QList<QString> names() const;

    // Writes the package to `path` through a temporary file put in its place at the end, so
    // a failure never leaves half a document. Throws DocumentsError.
    void write(const QString &path) const;

private:
    struct Part
    {
        QString name;
        QByteArray bytes;
        QString filePath; // bytes come from this file when set
    };
    const Part *find(const QString &name) const;
    QList<Part> m_parts;
    QHash<QString, qsizetype> m_index; // name -> position in m_parts
};
