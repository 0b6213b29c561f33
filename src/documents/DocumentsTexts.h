/*
 * Each function returns a fixed Spanish text, or builds one by joining literals with the paths,
 * template names, field names or counts passed in; nothing is translated, cached or checked. The
 * functions whose names end in Title give short heading texts, and the others the body texts. The
 * texts that stop an operation are written in capitals and end by saying that nothing can be
 * processed or merged. MissingGeneralData and AssistantOverwrite end in a question.
 */
#pragma once
// Messages of the documents: the model print, the individual print, the merge step and the
// document assistant.

#include <QString>
#include <QStringList>

namespace documents::text {

// Model print and individual print.
inline QString EmptySelectionTitle()
{
    return QStringLiteral("Atención");
}
inline QString EmptySelection()
{
    return QStringLiteral("No existen personas que cumplan las condiciones indicadas");
}
inline QString TemplateMissingTitle()
{
    return QStringLiteral("ATENCION");
}
inline QString TemplateMissing()
{
    return QStringLiteral("El documento MS-Word indicado no existe");
}

// Merge step.
inline QString MergeTitle()
{
    return QStringLiteral("Fusión de documentos");
}
inline QString MergeTemplateNotFound()
{
    return QStringLiteral("No se encuentra el documento Word a fusionar");
}
// The template or the data file is missing or cannot be read.
inline QString MergeDamaged(const QString &templatePath, const QString &dataPath)
{
    // Both paths go between double quotes exactly as passed. For example "a.docx" and "Fusion.txt"
    // give: El documento Word "a.docx" o el fichero resultante de la fusión "Fusion.txt" no se
    // encuentra o está dañado.
    return QStringLiteral("El documento Word \"") + templatePath +
           QStringLiteral("\" o el fichero resultante de la fusión \"") + dataPath +
           QStringLiteral("\" no se encuentra o está dañado. NO SE PUEDE PROCESAR");
}
inline QString TemplateDamaged(const QString &path)
{
    return QStringLiteral("EL DOCUMENTO WORD \"") + path +
           QStringLiteral("\" ESTÁ DAÑADO O NO ES UN DOCUMENTO .DOCX. NO SE PUEDE PROCESAR");
}
// The names are joined with ", ", so {"NIF", "CP"} reads "...DESCONOCIDOS: NIF, CP. NO SE PUEDE
// PROCESAR". An empty list leaves nothing between the colon and the closing sentence.
inline QString UnknownFields(const QString &templateName, const QStringList &names)
{
    return QStringLiteral("LA PLANTILLA \"") + templateName +
           QStringLiteral("\" CONTIENE CAMPOS DE COMBINACIÓN DESCONOCIDOS: ") +
           names.join(QStringLiteral(", ")) + QStringLiteral(". NO SE PUEDE PROCESAR");
}
// The words are joined with ", ". For example {"municipio", "provincia"} gives "Faltan estos datos
// generales, que la carta usa: municipio, provincia. ¿Desea seguir?".
inline QString MissingGeneralData(const QStringList &words)
{
    return QStringLiteral("Faltan estos datos generales, que la carta usa: ") +
           words.join(QStringLiteral(", ")) + QStringLiteral(". ¿Desea seguir?");
}
// A merged document: where it is and what it holds.
inline QString DocumentWrittenTitle()
{
    return QStringLiteral("Documento preparado");
}
// The path goes on a line of its own, followed by a blank line and then the counts. For example 3
// letters and 6 pages give "Cartas: 3. Páginas: 6.".
inline QString DocumentWritten(const QString &path, int letters, int pages)
{
    return QStringLiteral("El documento está en:\n%1\n\nCartas: %2. Páginas: %3.")
        .arg(path)
        .arg(letters)
        .arg(pages);
}
// `cause` is appended after the colon as it stands, for example the error string of the file
// device that failed.
inline QString FusionNotWritable(const QString &path, const QString &cause)
{
    return QStringLiteral("NO SE PUEDE ESCRIBIR EL FICHERO DE FUSIÓN \"") + path +
           QStringLiteral("\": ") + cause + QStringLiteral(". NO SE HA FUSIONADO NINGÚN DOCUMENTO");
}
inline QString FusionUnreadable(const QString &path)
{
    return QStringLiteral("EL FICHERO DE FUSIÓN \"") + path +
           QStringLiteral("\" NO SE ENCUENTRA O ESTÁ DAÑADO. NO SE PUEDE PROCESAR");
}
inline QString OutputNotWritable(const QString &path, const QString &cause)
{
    return QStringLiteral("NO SE PUEDE ESCRIBIR EL DOCUMENTO \"") + path + QStringLiteral("\": ") +
           cause;
}
// The two adjacent literals are joined by the compiler into one text, and the embedded newline
// puts the package advice on a second line.
inline QString NeedsLibreOffice()
{
    return QStringLiteral("PARA IMPRIMIR O CONVERTIR DOCUMENTOS HACE FALTA LIBREOFFICE.\n"
                          "Instale el paquete libreoffice-writer-nogui (o libreoffice-writer) "
                          "y vuelva a intentarlo.");
}
inline QString ConversionFailed(const QString &path)
{
    return QStringLiteral("LIBREOFFICE NO HA PODIDO CONVERTIR EL DOCUMENTO \"") + path +
           QStringLiteral("\"");
}
inline QString PrintFailed(const QString &detail)
{
    return QStringLiteral("NO SE HA PODIDO ENVIAR EL DOCUMENTO A LA IMPRESORA: ") + detail;
}

// Document assistant.
inline QString AssistantTitle()
{
    return QStringLiteral("Documento Word");
}
inline QString AssistantNameMissing()
{
    return QStringLiteral("Debe indicar el nombre del documento Word.");
}
// The blanks and the spaces inside the question marks are part of the text shown.
inline QString AssistantOverwrite()
{
    return QStringLiteral("EL DOCUMENTO INDICADO YA EXISTE\n\n     ¿ Desea sobreescribir el "
                          "archivo ?\n");
}
inline QString AssistantNoBlankTemplate()
{
    return QStringLiteral("No existe la plantilla para la creación de nuevos documentos.");
}
inline QString AssistantNotCreated()
{
    return QStringLiteral("El documento Word no pudo ser creado.");
}
inline QString AssistantChooseDocument()
{
    return QStringLiteral("Elija un documento");
}

} // namespace documents::text
