/*
 * Maps three-letter storefront codes to two-letter country codes through a hash that is built on
 * the first call and shared by all later ones. The pairs sit in a static array of UTF-16 literals,
 * and the hash is filled from it once. To add a storefront, add a pair to the array; nothing else
 * has to change.
 */
#include "providers/appstore/appstorecountries.h"

#include <utility>

// Keys are in upper case and lookups are exact, so callers have to raise their text first, as the
// App Store adapter does. The short code can't be cut from the long one: "AGO" gives "AO" and
// "UKR" gives "UA", which is why each pair is written out.
const QHash<QString, QString>& countryCodeTable() {
    // The storefronts Apple lists, by their ISO 3166-1 codes.
    static const std::pair<const char16_t*, const char16_t*> storefronts[] = {
        {u"AFG", u"AF"}, {u"AGO", u"AO"}, {u"AIA", u"AI"}, {u"ALB", u"AL"}, {u"ARE", u"AE"}, {u"ARG", u"AR"},
        {u"ARM", u"AM"}, {u"ATG", u"AG"}, {u"AUS", u"AU"}, {u"AUT", u"AT"}, {u"AZE", u"AZ"}, {u"BEL", u"BE"},
        {u"BEN", u"BJ"}, {u"BFA", u"BF"}, {u"BGR", u"BG"}, {u"BHR", u"BH"}, {u"BHS", u"BS"}, {u"BIH", u"BA"},
        {u"BLR", u"BY"}, {u"BLZ", u"BZ"}, {u"BMU", u"BM"}, {u"BOL", u"BO"}, {u"BRA", u"BR"}, {u"BRB", u"BB"},
        {u"BRN", u"BN"}, {u"BTN", u"BT"}, {u"BWA", u"BW"}, {u"CAN", u"CA"}, {u"CHE", u"CH"}, {u"CHL", u"CL"},
        {u"CHN", u"CN"}, {u"CIV", u"CI"}, {u"CMR", u"CM"}, {u"COD", u"CD"}, {u"COG", u"CG"}, {u"COL", u"CO"},
        {u"CPV", u"CV"}, {u"CRI", u"CR"}, {u"CYM", u"KY"}, {u"CYP", u"CY"}, {u"CZE", u"CZ"}, {u"DEU", u"DE"},
        {u"DMA", u"DM"}, {u"DNK", u"DK"}, {u"DOM", u"DO"}, {u"DZA", u"DZ"}, {u"ECU", u"EC"}, {u"EGY", u"EG"},
        {u"ESP", u"ES"}, {u"EST", u"EE"}, {u"FIN", u"FI"}, {u"FJI", u"FJ"}, {u"FRA", u"FR"}, {u"FSM", u"FM"},
        {u"GAB", u"GA"}, {u"GBR", u"GB"}, {u"GEO", u"GE"}, {u"GHA", u"GH"}, {u"GMB", u"GM"}, {u"GNB", u"GW"},
        {u"GRC", u"GR"}, {u"GRD", u"GD"}, {u"GTM", u"GT"}, {u"GUY", u"GY"}, {u"HKG", u"HK"}, {u"HND", u"HN"},
        {u"HRV", u"HR"}, {u"HUN", u"HU"}, {u"IDN", u"ID"}, {u"IND", u"IN"}, {u"IRL", u"IE"}, {u"IRQ", u"IQ"},
        {u"ISL", u"IS"}, {u"ISR", u"IL"}, {u"ITA", u"IT"}, {u"JAM", u"JM"}, {u"JOR", u"JO"}, {u"JPN", u"JP"},
        {u"KAZ", u"KZ"}, {u"KEN", u"KE"}, {u"KGZ", u"KG"}, {u"KHM", u"KH"}, {u"KNA", u"KN"}, {u"KOR", u"KR"},
        {u"KWT", u"KW"}, {u"LAO", u"LA"}, {u"LBN", u"LB"}, {u"LBR", u"LR"}, {u"LBY", u"LY"}, {u"LCA", u"LC"},
        {u"LKA", u"LK"}, {u"LTU", u"LT"}, {u"LUX", u"LU"}, {u"LVA", u"LV"}, {u"MAC", u"MO"}, {u"MAR", u"MA"},
        {u"MDA", u"MD"}, {u"MDG", u"MG"}, {u"MDV", u"MV"}, {u"MEX", u"MX"}, {u"MKD", u"MK"}, {u"MLI", u"ML"},
        {u"MLT", u"MT"}, {u"MMR", u"MM"}, {u"MNE", u"ME"}, {u"MNG", u"MN"}, {u"MOZ", u"MZ"}, {u"MRT", u"MR"},
        {u"MSR", u"MS"}, {u"MUS", u"MU"}, {u"MWI", u"MW"}, {u"MYS", u"MY"}, {u"NAM", u"NA"}, {u"NER", u"NE"},
        {u"NGA", u"NG"}, {u"NIC", u"NI"}, {u"NLD", u"NL"}, {u"NOR", u"NO"}, {u"NPL", u"NP"}, {u"NRU", u"NR"},
        {u"NZL", u"NZ"}, {u"OMN", u"OM"}, {u"PAK", u"PK"}, {u"PAN", u"PA"}, {u"PER", u"PE"}, {u"PHL", u"PH"},
        {u"PLW", u"PW"}, {u"PNG", u"PG"}, {u"POL", u"PL"}, {u"PRT", u"PT"}, {u"PRY", u"PY"}, {u"QAT", u"QA"},
        {u"ROU", u"RO"}, {u"RUS", u"RU"}, {u"RWA", u"RW"}, {u"SAU", u"SA"}, {u"SEN", u"SN"}, {u"SGP", u"SG"},
        {u"SLB", u"SB"}, {u"SLE", u"SL"}, {u"SLV", u"SV"}, {u"SRB", u"RS"}, {u"STP", u"ST"}, {u"SUR", u"SR"},
        {u"SVK", u"SK"}, {u"SVN", u"SI"}, {u"SWE", u"SE"}, {u"SWZ", u"SZ"}, {u"SYC", u"SC"}, {u"TCA", u"TC"},
        {u"TCD", u"TD"}, {u"THA", u"TH"}, {u"TJK", u"TJ"}, {u"TKM", u"TM"}, {u"TON", u"TO"}, {u"TTO", u"TT"},
        {u"TUN", u"TN"}, {u"TUR", u"TR"}, {u"TWN", u"TW"}, {u"TZA", u"TZ"}, {u"UGA", u"UG"}, {u"UKR", u"UA"},
        {u"URY", u"UY"}, {u"USA", u"US"}, {u"UZB", u"UZ"}, {u"VCT", u"VC"}, {u"VEN", u"VE"}, {u"VGB", u"VG"},
        {u"VNM", u"VN"}, {u"VUT", u"VU"}, {u"XKS", u"XK"}, {u"YEM", u"YE"}, {u"ZAF", u"ZA"}, {u"ZMB", u"ZM"},
        {u"ZWE", u"ZW"},
    };
    // A static local is initialised once, even when several threads make the first call together.
    // The hash is const afterwards, so later calls only read it. The lambda can use the array
    // without capturing it because the array is static too.
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> codes;
        // Makes room for all pairs up front, so the hash doesn't have to grow while it is filled.
        codes.reserve(std::size(storefronts));
        // Both texts are read up to their terminating zero and copied into QStrings. If a
        // three-letter code were listed twice, the later pair would replace the earlier one
        // without notice.
        for (const auto& [alpha3, alpha2] : storefronts)
            codes.insert(QString::fromUtf16(alpha3), QString::fromUtf16(alpha2));
        return codes;
    }();
    // The reference stays valid until static objects are destroyed at exit. Each call returns the
    // same hash, so an iterator from constFind() on one call may be compared with constEnd() from
    // another; returning a copy would break that.
    return table;
}
