#include "shell/querydataset.h"

#include "shell/database.h"

namespace orbqz {

void QueryDataset::open(const QVariantList &params)
{
    // The rows change; filter, order and settings made on this dataset stay.
    replaceContent(m_db->select(m_sql, params));
    m_open = true;
}

} // namespace orbqz
