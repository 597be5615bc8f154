#include "model/SpotClass.h"

#include "platform/core/Date.h"
#include "platform/core/FolderItem.h"

bool SpotClass::IsAudio() const {
  return mediatype == kSound || mediatype == kSilence;
}

std::shared_ptr<platform::FolderItem> SpotClass::mediafile() const {
  // A reference resolves only to a file that is there: a moved or deleted file is no media file.
  platform::FolderItemPtr f = platform::GetFolderItem(path);
  if (f && f->Exists()) return f;
  return nullptr;
}

std::string SpotClass::sdate() const {
  platform::Date d;
  d.SetTotalSeconds(ddate);
  // The first three characters of the long form are the abbreviated weekday ("Thu").
  const std::string longDate = d.LongDate();
  return longDate.substr(0, 3) + " " + d.ShortDate();
}

void SpotClass::Setsdate(const std::string& value) {
  platform::Date d;  // now: what a text that does not parse leaves behind
  platform::ParseDate(value, d);
  ddate = d.TotalSeconds();
}

SpotClassPtr SpotClass::clone() const {
  auto c = std::make_shared<SpotClass>();
  c->ID = ID;
  c->path = path;
  c->filename = filename;
  c->agency = agency;
  c->client = client;
  c->spottitle = spottitle;
  c->chapmarker = chapmarker;
  c->ddate = ddate;
  c->comments = comments;
  c->intime = intime;
  c->length = length;
  c->volume = volume;
  c->useasbufer = useasbufer;
  c->hideinmenus = hideinmenus;
  c->jobnum = jobnum;
  c->keywords = keywords;
  c->posterposition = posterposition;
  c->posterpic = posterpic;  // the same picture object: clones share their poster
  c->show = show;
  c->height = height;
  c->width = width;
  c->offline = offline;
  c->mediatype = mediatype;
  c->filesize = filesize;
  c->moviespecs = moviespecs;
  c->loops = loops;
  c->tracknum = tracknum;
  c->rotation = rotation;
  c->scaledpicturefile = scaledpicturefile;
  c->editmode = editmode;
  c->speed = speed;
  // The duration of the whole media file is stored with the clip and is not worked out again while
  // it is known, so a copy that lost it (an undone delete, a pasted clip) would give the
  // interchange export a zero duration: it travels with the copy.
  c->totallength = totallength;
  if (titles) c->titles = titles->clone();
  // usecount, dupetag, superfield, EditModeIndication, filesizeframes, EDL_start, fps, EDL_end and
  // EDL_clipindex are worked out by others for the place a clip takes, and start afresh.
  return c;
}
