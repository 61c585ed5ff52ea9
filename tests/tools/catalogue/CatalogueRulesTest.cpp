// What the builder takes from the station lists, and what it leaves out.

#include <gtest/gtest.h>

#include "catalogue/ListLoading.h"
#include "common/Error.h"
#include "tools/catalogue/CatalogueRules.h"
#include "tools/catalogue/StationSources.h"

namespace telvanta {
namespace {

constexpr std::string_view Header = "country,name,bandwidth,type,url,extra\n";

SourceTable Table(std::string_view fileName, std::string_view records) {
  return ParseSourceTable(fileName, std::string(Header) + std::string(records));
}

StationSources Sources() {
  StationSources sources;
  sources.countries =
      ParseCountries("countries.csv",
                     "name,code,languages,flag\nCanada,CA,eng,x\nFinland,FI,fin,x\n"
                     "United Kingdom,UK,eng,x\nUnited States,US,eng,x\nIvory Coast,CI,fra,x\n");
  sources.tv = Table("tv.csv", "");
  sources.radio = Table("radio.csv", "");
  sources.radioBitrates = Table("bitrates.csv", "");
  sources.webcams = Table("cams.csv", "");
  return sources;
}

std::string ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const Error& e) {
    return e.what();
  }
  return "no error";
}

TEST(StationSources, ReadsColumnsByNameAndTheExtraObject) {
  const SourceTable table =
      ParseSourceTable("tv.csv",
                       "url,extra,country,name,bandwidth,type\n"
                       "http://a/b,\"{\"\"quality\"\": \"\"720p\"\"}\",CA,\"One, Two\",,News\n");
  ASSERT_EQ(table.rows.size(), 1u);
  const SourceRow& row = table.rows[0];
  EXPECT_EQ(row.country, "CA");
  EXPECT_EQ(row.name, "One, Two");
  EXPECT_EQ(row.type, "News");
  EXPECT_EQ(row.url, "http://a/b");
  EXPECT_EQ(JsonText(row.extra, "quality"), "720p");
  EXPECT_EQ(row.line, 2u);
}

TEST(StationSources, MalformedListsFailNamingFileAndLine) {
  struct Case {
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {"", "tv.csv:1: no header"},
      {"country,name,bandwidth,type,url\n", "tv.csv:1: no column \"extra\""},
      {std::string(Header) + "CA,a,,,http://x/y,{}\nCA,b,,,http://x/z\n",
       "tv.csv:3: 5 fields, expected 6"},
      {std::string(Header) + "CA,a,,,http://x/y,\"{\"\"q\"\": }\"\n",
       "tv.csv:2: extra: JSON at 6: value expected"},
      {std::string(Header) + "CA,a,,,http://x/y,\"{}\n", "tv.csv: line 2: quoted field not closed"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ErrorOf([&] { ParseSourceTable("tv.csv", c.text); }), c.message) << c.text;
  }
}

TEST(StationSources, CountryNamesSpellTheFilterItemsForBritainAndAmerica) {
  const CountryNames names = ParseCountries(
      "countries.csv", "name,code\nUnited Kingdom,UK\nUnited States,US\nCanada,CA\n");
  EXPECT_EQ(names.at("UK"), "U.K");
  EXPECT_EQ(names.at("GB"), "U.K");  // the radio lists use GB
  EXPECT_EQ(names.at("US"), "U.S.A");
  EXPECT_EQ(names.at("CA"), "Canada");
  EXPECT_EQ(ErrorOf([] { ParseCountries("c.csv", "name,code\nA,AA\nB,AA\n"); }),
            "c.csv:3: country code \"AA\" given twice");
}

TEST(CatalogueRules, AbsoluteAddressNeedsSchemeAndHostAndNoBlank) {
  struct Case {
    const char* url;
    bool absolute;
  };
  const Case cases[] = {
      {"http://host/live.m3u8", true},
      {"HTTP://host", true},
      {"mmsh://host:8080/x", true},
      {"rtsp://h/s", true},
      {"", false},
      {"host/tv", false},
      {"/local/file.m3u8", false},
      {"://host", false},
      {"http:///path", false},
      {"http://", false},
      {"1http://host", false},
      {"ht tp://host", false},
      {"http://a/x.mp3?.mp3 https://b/y", false},  // two addresses run together
      {"http://host/a\tb", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsAbsoluteAddress(c.url), c.absolute) << c.url;
  }
}

TEST(CatalogueRules, LeavesOutStreamsNeedingReferrerOrUserAgentAndBadAddresses) {
  StationSources sources = Sources();
  sources.tv = Table("tv.csv",
                     "CA,Keep,,News,http://a/1,\"{\"\"needs_referrer\"\": false}\"\n"
                     "CA,Referrer,,,http://a/2,\"{\"\"needs_referrer\"\": true}\"\n"
                     "CA,Agent,,,http://a/3,\"{\"\"needs_user_agent\"\": true}\"\n"
                     "CA,Both,,,http://a/4,\"{\"\"needs_referrer\"\": true, "
                     "\"\"needs_user_agent\"\": true}\"\n"
                     "CA,Empty,,,,{}\n"
                     "CA,Relative,,,live/index.m3u8,{}\n");
  const Catalogue catalogue = AssembleCatalogue(sources);
  ASSERT_EQ(catalogue.tv.rows.size(), 1u);
  EXPECT_EQ(catalogue.tv.rows[0].name, "Keep");
  const LeaveOutCounts expected = {{LeaveOut::NeedsReferrer, 2},
                                   {LeaveOut::NeedsUserAgent, 1},
                                   {LeaveOut::NoAbsoluteAddress, 2}};
  EXPECT_EQ(catalogue.tv.leftOut, expected);
}

TEST(CatalogueRules, TvSpeedIsBitrateElseQualityElseEmpty) {
  StationSources sources = Sources();
  sources.tv = Table("tv.csv",
                     "CA,A,300k,,http://a/1,\"{\"\"quality\"\": \"\"720p\"\"}\"\n"
                     "CA,B,,,http://a/2,\"{\"\"quality\"\": \"\"1080p\"\"}\"\n"
                     "CA,C,,,http://a/3,\"{\"\"quality\"\": \"\"\"\"}\"\n"
                     "CA,D,,,http://a/4,{}\n");
  const Catalogue catalogue = AssembleCatalogue(sources);
  ASSERT_EQ(catalogue.tv.rows.size(), 4u);
  EXPECT_EQ(catalogue.tv.rows[0].speed, "300k");
  EXPECT_EQ(catalogue.tv.rows[1].speed, "1080p");
  EXPECT_EQ(catalogue.tv.rows[2].speed, "");
  EXPECT_EQ(catalogue.tv.rows[3].speed, "");
}

TEST(CatalogueRules, RadioListsMergeByUrlKeepingTheSecondListsBitrate) {
  StationSources sources = Sources();
  sources.radio = Table("radio.csv",
                        "CA,Alpha,,Music,http://r/1,{}\n"
                        "CA,Alpha again,,Music,http://r/1,{}\n"  // same URL within one list
                        "CA,Beta,,News,http://r/2,{}\n"
                        "CA,Gamma,,,http://r/3,{}\n");
  sources.radioBitrates = Table("bitrates.csv",
                                "CA,Beta elsewhere,128k,,http://r/2,{}\n"
                                "CA,Gamma elsewhere,,,http://r/3,{}\n"
                                "FI,Delta,64k,,http://r/4,{}\n");
  const Catalogue catalogue = AssembleCatalogue(sources);
  ASSERT_EQ(catalogue.radio.rows.size(), 4u);
  const auto& rows = catalogue.radio.rows;
  EXPECT_EQ(rows[0].name, "Alpha");
  EXPECT_EQ(rows[0].speed, "");
  EXPECT_EQ(rows[1].name, "Beta");
  EXPECT_EQ(rows[1].speed, "128k");
  EXPECT_EQ(rows[2].name, "Gamma");
  EXPECT_EQ(rows[2].speed, "");
  EXPECT_EQ(rows[3].country, "Finland");
  EXPECT_EQ(rows[3].speed, "64k");
  EXPECT_EQ(catalogue.radio.leftOut, (LeaveOutCounts{{LeaveOut::SameUrl, 3}}));
}

TEST(CatalogueRules, RowsAreOrderedByCountryThenNameIgnoringCaseTiesInListOrder) {
  StationSources sources = Sources();
  sources.tv = Table("tv.csv",
                     "US,zulu,,,http://a/1,{}\n"
                     "CA,beta,,,http://a/2,{}\n"
                     "CA,Alpha,,,http://a/3,{}\n"
                     "CA,ALPHA,,,http://a/4,{}\n"
                     "CA,alpha,,,http://a/5,{}\n"
                     "UK,Mid,,,http://a/6,{}\n");
  const Catalogue catalogue = AssembleCatalogue(sources);
  std::vector<std::string> urls;
  for (const CatalogueRow& row : catalogue.tv.rows) {
    urls.push_back(row.url);
  }
  EXPECT_EQ(urls, (std::vector<std::string>{"http://a/3", "http://a/4", "http://a/5", "http://a/2",
                                            "http://a/6", "http://a/1"}));
  EXPECT_EQ(catalogue.tv.rows[4].country, "U.K");
  EXPECT_EQ(catalogue.tv.rows[5].country, "U.S.A");
}

// The shipped lists had six identical "U.K - BBC Arabic(720p)" rows: no two
// rows of a table may read alike.
TEST(CatalogueRules, RowsThatReadAlikeAreMergedOrToldApartByHost) {
  StationSources sources = Sources();
  sources.tv = Table("tv.csv",
                     "UK,News,,,http://a.tv/1,\"{\"\"quality\"\": \"\"720p\"\"}\"\n"
                     "UK,News,,News,http://a.tv/1,\"{\"\"quality\"\": \"\"720p\"\"}\"\n"
                     "UK,News,,,https://user:secret@WWW.B.tv:8080/x,"
                     "\"{\"\"quality\"\": \"\"720p\"\"}\"\n"
                     "UK,News,,,http://a.tv/2,\"{\"\"quality\"\": \"\"720p\"\"}\"\n"
                     "UK,News,,,http://a.tv/3,\"{\"\"quality\"\": \"\"1080p\"\"}\"\n"
                     "CA,News,,,http://a.tv/4,\"{\"\"quality\"\": \"\"720p\"\"}\"\n");
  sources.radio = Table("radio.csv",
                        "FI,Yle,,,http://r.fi/1,{}\n"
                        "FI,Yle,,,http://s.fi/1,{}\n"
                        "FI,yle,,,http://t.fi/1,{}\n");
  const Catalogue catalogue = AssembleCatalogue(sources);
  std::vector<std::string> tv;
  for (const CatalogueRow& row : catalogue.tv.rows) {
    tv.push_back(TvEntryText(row.country, row.name, row.speed) + " " + row.url);
  }
  EXPECT_EQ(tv, (std::vector<std::string>{
                    "Canada - News(720p) http://a.tv/4",
                    "U.K - News(1080p) http://a.tv/3",
                    "U.K - News [a.tv #1](720p) http://a.tv/1",
                    "U.K - News [a.tv #2](720p) http://a.tv/2",
                    "U.K - News [b.tv:8080](720p) https://user:secret@WWW.B.tv:8080/x",
                }));
  EXPECT_EQ(catalogue.tv.leftOut, (LeaveOutCounts{{LeaveOut::SameTextAndUrl, 1}}));
  EXPECT_EQ(catalogue.tv.toldApart, 3u);
  std::vector<std::string> radio;
  for (const CatalogueRow& row : catalogue.radio.rows) radio.push_back(row.name);
  // Letter case tells "yle" apart already.
  EXPECT_EQ(radio, (std::vector<std::string>{"yle", "Yle [r.fi]", "Yle [s.fi]"}));
  EXPECT_EQ(catalogue.radio.toldApart, 2u);
}

TEST(CatalogueRules, UnknownCountryCodeOrTypeStopsTheBuild) {
  StationSources sources = Sources();
  sources.tv = Table("tv.csv", "CA,A,,,http://a/1,{}\nXX,B,,,http://a/2,{}\n");
  EXPECT_EQ(ErrorOf([&] { AssembleCatalogue(sources); }), "tv.csv:3: unknown country code \"XX\"");
  sources.tv = Table("tv.csv", "CA,A,,Cooking,http://a/1,{}\n");
  EXPECT_EQ(ErrorOf([&] { AssembleCatalogue(sources); }), "tv.csv:2: unknown type \"Cooking\"");
  sources.tv = Table("tv.csv", "CA,A,,,http://a/1,\"{\"\"needs_referrer\"\": \"\"yes\"\"}\"\n");
  EXPECT_EQ(ErrorOf([&] { AssembleCatalogue(sources); }),
            "tv.csv:2: \"needs_referrer\" is not true or false");
}

}  // namespace
}  // namespace telvanta
