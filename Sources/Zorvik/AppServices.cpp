#include "AppServices.h"

namespace zorvik {

AppServices AppServices::available()
{
    // Each service joins here with one factory once it exists.
    AppServices services;
    return services;
}

} // namespace zorvik
