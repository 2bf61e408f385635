#pragma once
#include "shell/dataset.h"

#include <QByteArray>
#include <QString>

// Data packet files: the XML form in which every local table is kept on disk.
//
//   <?xml version="1.0" standalone="yes"?>
//   <DATAPACKET Version="2.0"><METADATA><FIELDS><FIELD attrname="Codigo" fieldtype="i4"/>...</FIELDS>
//   <PARAMS LCID="1033"/></METADATA><ROWDATA><ROW Codigo="1"/>...</ROWDATA></DATAPACKET>
//
// Values are attributes named after the fields (a null value is left out, an empty text is an
// empty attribute); the rows of a nested field sit inside the parent ROW in an element named after
// the field, as elements named "ROW" + field name. Files are written in pure ASCII (every other
// character as a numeric reference), so that any reader reads them right whatever encoding it assumes.
namespace orbqz {

// Loads the file into the table (see Dataset::loadFromFile). A missing, unreadable or damaged file
// throws Error naming the file and what is wrong, and leaves the table as it was.
void readDataPacket(Dataset &table, const QString &path);
void readDataPacketBytes(Dataset &table, const QByteArray &bytes, const QString &nameForMessages);

// The table's current rows (deleted rows left out, pending edits not included) with its fields.
QByteArray dataPacketBytes(const Dataset &table);
// Writes a temporary file beside `path` and renames it over the old one; on failure the old file
// stays as it was and Error names the file.
void writeDataPacket(const Dataset &table, const QString &path);

// The `fieldtype` written for a kind ("string", "i4", "nested", ...).
QString dataPacketFieldType(FieldKind kind);
// A value as a data packet holds it, before attribute escaping (dates "20120131", booleans "TRUE").
QString dataPacketValueText(const FieldDef &field, const QVariant &value);

} // namespace orbqz
