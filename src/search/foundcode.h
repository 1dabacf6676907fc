#pragma once

#include <QString>
#include <vector>

class SqliteStatement;

// One code a search found, with what a list shows of it; the names are still ids.
struct FoundCode
{
    qint64 id = 0;
    QString code;
    int brand = 0;
    QString position;
    int category = 0;
    int bearingType = 0;
    QString imageGuid;
};

// Appends one code per result row of a statement whose first seven columns are id_suffix,
// suffix_code, id_brand, position, id_suffix_type, id_product_type and image_guid. What was read
// before an error stays in `found`.
void readFoundCodes(SqliteStatement& statement, std::vector<FoundCode>& found);
