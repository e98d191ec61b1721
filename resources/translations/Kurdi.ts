<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ckb" sourcelanguage="en">
<context>
    <name>MError</name>
    <message>
        <source>App Aduio %1.</source>
        <translation>دەنگ لێنەدرا (هەڵەی دەنگ %1). دڵنیابەرەوە ئامێری دەنگ بەستراوە و لە ڕێکخستنەکاندا هەڵبژێردراوە، پاشان دووبارە هەوڵ بدەرەوە.</translation>
    </message>
    <message>
        <source>App DL</source>
        <translation>داگرتنی وەشانی نوێ</translation>
    </message>
    <message>
        <source>App Exam.</source>
        <translation>تۆ تاقیکردنەوەی پێشمەرجی ئەم بەشەت تێنەپەڕاندووە.</translation>
    </message>
    <message>
        <source>App Net %1.</source>
        <translation>نەتوانرا بگەیتە ڕاژەکار (هەڵەی تۆڕ %1). پەیوەندیی ئینتەرنێت بپشکنە و دووبارە هەوڵ بدەرەوە.</translation>
    </message>
    <message>
        <source>App Play %1.</source>
        <translation>ئەم وانەیە لێنەدرا (هەڵەی %1). دووبارە هەوڵ بدەرەوە؛ ئەگەر دووبارە بووەوە، پەڕگەکە دووبارە دابگرەوە.</translation>
    </message>
    <message>
        <source>App UpNew.</source>
        <translation>وەشانێکی نوێی بەرنامەکە بەردەستە.</translation>
    </message>
    <message>
        <source>App UpReq.</source>
        <translation>ئەم وەشانەی بەرنامەکە چیتر پشتگیری ناکرێت، تکایە وەشانی نوێ دابگرە و دایبمەزرێنە.</translation>
    </message>
    <message>
        <source>DL Expired.</source>
        <translation>داگرتن بۆ ئەم هەژمارە سنووردار کراوە. بۆ زانیاریی زیاتر پەیوەندی بە پشتگیرییەوە بکە.</translation>
    </message>
    <message>
        <source>DL Incomplete.</source>
        <translation>بارکردنی ئەم پەڕگەیە هێشتا تەواو نەبووە.</translation>
    </message>
    <message>
        <source>DL Limited.</source>
        <translation>دەستگەیشتن بەم بابەتە ناکرێت لەبەر یەکێک لەم هۆکارانە: تێنەپەڕاندنی تاقیکردنەوەی پێشمەرج، نەدانی قیستەکان یان... بۆ زانیاریی زیاتر پەیوەندی بە پشتگیرییەوە بکە.</translation>
    </message>
    <message>
        <source>DL Unknown.</source>
        <translation>ئەم پەڕگەیە بار نەکراوە یان بڵاوکەرەوە لە ڕاژەکار سڕیویەتییەوە.</translation>
    </message>
    <message>
        <source>DL UpReq.</source>
        <translation>بۆ لێدانی ئەم پەڕگەیە وەشانێکی نوێتری بەرنامەکە پێویستە.</translation>
    </message>
    <message>
        <source>Err Help</source>
        <translation>ڕێنمایی هەڵە</translation>
    </message>
    <message>
        <source>File Open %1.</source>
        <translation>پەڕگەی ئەم وانەیە نەکرایەوە (هەڵەی %1). دڵنیابەرەوە بوخچەی خولەکە هێشتا هەیە، پاشان دووبارە هەوڵ بدەرەوە.</translation>
    </message>
    <message>
        <source>File Parse.</source>
        <translation>لە کاتی پرۆسێسکردنی پەڕگەکەدا هەڵەیەک ڕوویدا. ئەگەر دووبارە بووەوە، پەڕگەکە بسڕەوە و دووبارە دایبگرەوە.</translation>
    </message>
    <message>
        <source>File Read %1.</source>
        <translation>پەڕگەی ئەم وانەیە نەخوێندرایەوە (هەڵەی %1). دووبارە هەوڵ بدەرەوە؛ ئەگەر دووبارە بووەوە، پەڕگەکە بسڕەوە و دووبارە دایبگرەوە.</translation>
    </message>
    <message>
        <source>File Space %1 &lt; %2.</source>
        <translation>لانیکەم %2 مێگابایت شوێن لە دیسکی %1 بەتاڵ بکەرەوە.</translation>
    </message>
    <message>
        <source>File Write %1.</source>
        <translation>بەشی داگیراو پاشەکەوت نەکرا (هەڵەی %1). دڵنیابەرەوە بوخچەی خولەکە دەنووسرێت و دیسکەکە پڕ نییە، پاشان دووبارە هەوڵ بدەرەوە.</translation>
    </message>
    <message>
        <source>Go to Exam</source>
        <translation>چوون بۆ تاقیکردنەوە</translation>
    </message>
    <message>
        <source>Lcn Offline %1.</source>
        <translation>خولەکە نوێ نەکرایەوە چونکە نەتوانرا بگەیتە ڕاژەکار (هەڵەی تۆڕ %1). دەتوانیت بەبێ ئینتەرنێت بەردەوام بیت؛ دوای پەیوەندیکردن دووبارە هەوڵ بدەرەوە.</translation>
    </message>
    <message>
        <source>Net Help</source>
        <translation>ڕێنمایی هەڵەی تۆڕ</translation>
    </message>
    <message>
        <source>Redownload</source>
        <translation>دووبارە داگرتنەوە</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>هەوڵدانەوە</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>پشتگیریی خول</translation>
    </message>
    <message>
        <source>Unknown Error %1-%2.</source>
        <translation>کێشەیەک ڕوویدا (هەڵەی %1-%2). دووبارە هەوڵ بدەرەوە؛ ئەگەر دووبارە بووەوە، ئەم ژمارەیە بە پشتگیری بڵێ.</translation>
    </message>
    <message>
        <source>DL Missing %1.</source>
        <translation>ئەم فایلە لەسەر ڕاژەکاری داگرتن نییە (وەڵام %1). دواتر دووبارە هەوڵ بدەرەوە؛ ئەگەر هەر نەبوو، پەیوەندی بە پشتگیریی خولەکەوە بکە.</translation>
    </message>
    <message>
        <source>DL Refused %1.</source>
        <translation>ڕاژەکاری داگرتن ڕێگەی بە گەیشتن بەم فایلە نەدا (وەڵام %1). دڵنیابەرەوە کە خولەکەت هێشتا چالاکە، پاشان دووبارە هەوڵ بدەرەوە.</translation>
    </message>
    <message>
        <source>Lcn Key.</source>
        <translation>کلیلی مۆڵەتی سەر ئەم کۆمپیوتەرە نوێ کرایەوە و ئیتر ئەم خولە ناکاتەوە. کۆدی مۆڵەتەکە دووبارە بە «زیادکردنی خول» زیاد بکەرەوە: ئەم کۆمپیوتەرە دەتوانێت کۆدەکەی خۆی دووبارە بەکاربهێنێتەوە و پێشکەوتنەکەت دەمێنێت.</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Close APP</source>
        <translation>داخستن</translation>
    </message>
    <message>
        <source>DbErr.</source>
        <translation>بنکەدراوەی بەرنامەکە نەکرایەوە. دڵنیابە کە دەکرێت لە بوخچەی داتاکاندا بنووسرێت، پاشان بەرنامەکە دووبارە بکەرەوە.</translation>
    </message>
    <message>
        <source>Db Aside %1.</source>
        <translation>بنکەدراوەی بەرنامەکە تێکچووبوو و بە ناوی %1 لاوە نرا. بنکەدراوەیەکی نوێ دروست کرا: خولەکانت دووبارە زیاد بکەرەوە.</translation>
    </message>
    <message>
        <source>Db ReadOnly.</source>
        <translation>ناتوانرێت لە بنکەدراوەی بەرنامەکەدا بنووسرێت: پێشکەوتن و داگرتنەکان و ڕێکخستنەکان پاشەکەوت ناکرێن. دڵنیابە کە دەکرێت لە بوخچەی داتاکاندا بنووسرێت، پاشان بەرنامەکە دووبارە بکەرەوە.</translation>
    </message>
    <message>
        <source>Key Renewed.</source>
        <translation>فایلی کلیلی بەرنامەکە تێکچووبوو و کلیلێکی نوێ دروست کرا. پێویستە خولەکانت دووبارە چالاک بکەیتەوە.</translation>
    </message>
    <message>
        <source>Understand</source>
        <translation>تێگەیشتم</translation>
    </message>
    <message>
        <source>direction</source>
        <translation>rtl</translation>
    </message>
    <message>
        <source>Db Full.</source>
        <translation>ئەو دیسکەی داتاکانی بەرنامەکەی لەسەرە پڕ بووە: تا شوێن بەتاڵ نەبێت پێشکەوتن و داگرتنەکان و ڕێکخستنەکان پاشەکەوت ناکرێن. خولەکانت هێشتا دەکرێنەوە. هەندێک شوێن لەو دیسکەدا بەتاڵ بکەرەوە؛ پێویست بە ڕێکخستنەوە ناکات.</translation>
    </message>
</context>
<context>
    <name>WDialog</name>
    <message>
        <source>Close</source>
        <translation>داخستن</translation>
    </message>
</context>
<context>
    <name>MLoad</name>
    <message>
        <source>Network Help</source>
        <translation>یارمەتیی تۆڕ</translation>
    </message>
</context>
<context>
    <name>WFoot</name>
    <message>
        <source>Open Sidebar</source>
        <translation>شریتی لاتەنیشت</translation>
    </message>
    <message>
        <source>Play/Pause</source>
        <translation>لێدان/ڕاگرتن</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>شوێنی لێدان</translation>
    </message>
</context>
<context>
    <name>WGain</name>
    <message>
        <source>Mute/Unmute</source>
        <translation>بێدەنگ/دەنگدار</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>دەنگ</translation>
    </message>
    <message>
        <source>Volume %1%</source>
        <translation>دەنگ %1%</translation>
    </message>
</context>
<context>
    <name>WHead</name>
    <message>
        <source>Always on Top</source>
        <translation>هەمیشە لە سەرەوە</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>دەرچوون</translation>
    </message>
    <message>
        <source>Full Screen</source>
        <translation>پڕ بە شاشە</translation>
    </message>
    <message>
        <source>Maximize</source>
        <translation>گەورەکردن</translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation>بچووککردنەوە</translation>
    </message>
    <message>
        <source>Normalize</source>
        <translation>قەبارەی ئاسایی</translation>
    </message>
    <message>
        <source>Web Site</source>
        <translation>ماڵپەڕەکە دەکاتەوە</translation>
    </message>
    <message>
        <source>Title Bar</source>
        <translation>شریتی ناونیشان</translation>
    </message>
</context>
<context>
    <name>WLogo</name>
    <message>
        <source>Version </source>
        <translation>وەشانی </translation>
    </message>
</context>
<context>
    <name>WMain</name>
    <message>
        <source>Toggle Sidebar</source>
        <translation>پیشاندان/شاردنەوەی شریتی لاتەنیشت</translation>
    </message>
    <message>
        <source>No sound device: playing without sound</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Player</source>
        <translation>لێدەر</translation>
    </message>
    <message>
        <source>Player Controls</source>
        <translation>کۆنترۆڵەکانی لێدان</translation>
    </message>
    <message>
        <source>Player Value</source>
        <translation>دوایین گۆڕانکاری</translation>
    </message>
</context>
<context>
    <name>WPane</name>
    <message>
        <source>Back to Courses</source>
        <translation>گەڕانەوە بۆ خولەکان</translation>
    </message>
</context>
<context>
    <name>WSPane</name>
    <message>
        <source>Close Search</source>
        <translation>داخستنی گەڕان</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>گەڕان</translation>
    </message>
    <message>
        <source>No Match %1.</source>
        <translation>هیچ شتێک لەگەڵ «%1» ناگونجێت.</translation>
    </message>
</context>
<context>
    <name>SCourses</name>
    <message>
        <source>Courses List</source>
        <translation>لیستی خولەکان</translation>
    </message>
    <message>
        <source>Scheduled Downloads</source>
        <translation>داگرتنە خشتەبەندکراوەکان</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>ڕێکخستنەکان</translation>
    </message>
    <message>
        <source>Add Course</source>
        <translation>زیادکردنی خول</translation>
    </message>
    <message>
        <source>No Courses.</source>
        <translation>کتێبخانەکەت هێشتا هیچ خولێکی تێدا نییە. بە کۆدی مۆڵەتەکەی وەرتگرتووە خولێک زیاد بکە.</translation>
    </message>
</context>
<context>
    <name>SSettings</name>
    <message>
        <source>Settings</source>
        <translation>ڕێکخستنەکان</translation>
    </message>
    <message>
        <source>Settings Help</source>
        <translation>یارمەتیی ڕێکخستنەکان</translation>
    </message>
    <message>
        <source>General Settings</source>
        <translation>ڕێکخستنە گشتییەکان</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>زمان</translation>
    </message>
    <message>
        <source>Continue Playback</source>
        <translation>درێژەدان بە لێدان لە کاتی دەستپێکردنی ڤیدیۆ</translation>
    </message>
    <message>
        <source>Pause on Focus Lost</source>
        <translation>ڕاگرتن و درێژەدان لەگەڵ گۆڕینی پەنجەرەی چالاک</translation>
    </message>
    <message>
        <source>Night Download</source>
        <translation>داگرتنی شەوانە</translation>
    </message>
    <message>
        <source>From</source>
        <translation>لە کاتژمێر</translation>
    </message>
    <message>
        <source>Till</source>
        <translation>تا کاتژمێر</translation>
    </message>
    <message>
        <source>Dl Warn.</source>
        <translation>بەرنامەکە دەبێت لەم ماوەیەدا کراوە بێت.</translation>
    </message>
    <message>
        <source>Network Settings</source>
        <translation>ڕێکخستنەکانی تۆڕ</translation>
    </message>
    <message>
        <source>Buffer</source>
        <translation>بافەر</translation>
    </message>
    <message>
        <source>Download Low Complexity File</source>
        <translation>داگرتنی فایلی ئاڵۆزیی کەم</translation>
    </message>
    <message>
        <source>Video Settings</source>
        <translation>ڕێکخستنەکانی ڤیدیۆ</translation>
    </message>
    <message>
        <source>Render Video Using GPU</source>
        <translation>پیشاندانی ڤیدیۆ بە پرۆسێسەری گرافیک</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>کوالیتی</translation>
    </message>
    <message>
        <source>High</source>
        <translation>بەرز</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>مامناوەند</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>نزم</translation>
    </message>
    <message>
        <source>Audio Settings</source>
        <translation>ڕێکخستنەکانی دەنگ</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>دەرچوو</translation>
    </message>
    <message>
        <source>No Sound Device.</source>
        <translation>هیچ ئامێرێکی دەرچوونی دەنگ نەدۆزرایەوە؛ لێدان بێدەنگ دەبێت.</translation>
    </message>
    <message>
        <source>Sample Type</source>
        <translation>جۆری نموونە</translation>
    </message>
    <message>
        <source>Sample Rate</source>
        <translation>ڕێژەی نموونە</translation>
    </message>
    <message>
        <source>Mono Audio</source>
        <translation>دەنگی مۆنۆ</translation>
    </message>
    <message>
        <source>Amplify Audio</source>
        <translation>بەهێزکردنی دەنگ</translation>
    </message>
    <message>
        <source>Reset Database</source>
        <translation>ڕێکخستنەوەی بنکەدراوەی بەرنامە</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>دواتر</translation>
    </message>
    <message>
        <source>Restart</source>
        <translation>دەستپێکردنەوە</translation>
    </message>
    <message>
        <source>Language Change Restart.</source>
        <translation>زمانە نوێیەکە دوای دەستپێکردنەوەی بەرنامەکە جێبەجێ دەبێت. ئێستا دەستپێبکرێتەوە؟</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>هەڵوەشاندنەوە</translation>
    </message>
    <message>
        <source>Reset Database?</source>
        <translation>ڕێکخستنەوەی بەرنامە هەموو خولە تۆمارکراوەکان دەسڕێتەوە (دواتر کۆدەکانی مۆڵەتیان دووبارە زیاد بکەرەوە)، بەڵام فایلەکان ناسڕێتەوە. ڕاپۆرتە نەنێردراوەکان دەپارێزرێن. دڵنیایت لە ڕێکخستنەوەی بەرنامەکە؟</translation>
    </message>
    <message>
        <source>Reset DB</source>
        <translation>ڕێکخستنەوەی بەرنامە</translation>
    </message>
    <message>
        <source>Caption Settings</source>
        <translation>Caption Settings</translation>
    </message>
    <message>
        <source>Captions</source>
        <translation>Captions</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>Caption Size</source>
        <translation>Caption Size</translation>
    </message>
    <message>
        <source>Small</source>
        <translation>Small</translation>
    </message>
    <message>
        <source>Large</source>
        <translation>Large</translation>
    </message>
    <message>
        <source>Next Countdown</source>
        <translation>ژماردنی پێچەوانە بۆ وانەی داهاتوو</translation>
    </message>
</context>
<context>
    <name>WCourse</name>
    <message>
        <source>Cancel</source>
        <translation>هەڵوەشاندنەوە</translation>
    </message>
    <message>
        <source>Change Storage Location</source>
        <translation>گۆڕینی شوێنی پاشەکەوت</translation>
    </message>
    <message>
        <source>Choose New Location</source>
        <translation>شوێنێکی نوێ هەڵبژێرە</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>لەبەرگرتنەوە</translation>
    </message>
    <message>
        <source>Delete %1 Course?</source>
        <translation>سڕینەوەی خولەکە فایلەکانی ناسڕێتەوە. دڵنیایت لە سڕینەوەی %1؟</translation>
    </message>
    <message>
        <source>Delete %1 Files?</source>
        <translation>دڵنیایت لە سڕینەوەی فایلەکانی %1؟</translation>
    </message>
    <message>
        <source>Delete Course</source>
        <translation>سڕینەوەی خول</translation>
    </message>
    <message>
        <source>Delete Files</source>
        <translation>سڕینەوەی فایلەکان</translation>
    </message>
    <message>
        <source>Download Page</source>
        <translation>پەڕەی داگرتن</translation>
    </message>
    <message>
        <source>Show Storage Location</source>
        <translation>پیشاندانی شوێنی پاشەکەوت</translation>
    </message>
    <message>
        <source>Support Page</source>
        <translation>پەڕەی پشتگیری پاکێج</translation>
    </message>
    <message>
        <source>Continue %1</source>
        <translation>بەردەوامبوون: %1</translation>
    </message>
</context>
<context>
    <name>WMedia</name>
    <message>
        <source>Add to Download List</source>
        <translation>زیادکردن بۆ لیستی داگرتن</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>هەڵوەشاندنەوە</translation>
    </message>
    <message>
        <source>Delete %1 File?</source>
        <translation>دڵنیایت لە سڕینەوەی فایلەکانی %1؟</translation>
    </message>
    <message>
        <source>Delete File</source>
        <translation>سڕینەوەی فایل</translation>
    </message>
</context>
<context>
    <name>SDownloads</name>
    <message>
        <source>Download List</source>
        <translation>لیستی داگرتن</translation>
    </message>
    <message>
        <source>Downloads Empty.</source>
        <translation>&lt;div style="margin-bottom:2px"&gt;&lt;b&gt;هیچ فایلێک زیاد نەکراوە بۆ لیستی داگرتن.&lt;/b&gt;&lt;/div&gt;
&lt;div&gt;بۆ زیادکردنی فایلێک بۆ لیستی داگرتن، کلیکی ڕاست لەسەری بکە و «زیادکردن بۆ لیستی داگرتن» هەڵبژێرە.&lt;/div&gt;</translation>
    </message>
    <message>
        <source>Downloads Help</source>
        <translation>یارمەتی داگرتن</translation>
    </message>
    <message>
        <source>Downloads Off.</source>
        <translation>&lt;div style="margin-bottom:2px"&gt;&lt;b&gt;داگرتنی خشتەکراو ناچالاکە.&lt;/b&gt;&lt;/div&gt;
&lt;div&gt;بۆ چالاککردنی داگرتنی خشتەکراو، کاتی دەستپێک و کۆتایی داگرتن لە ڕێکخستنەکانی بەرنامەدا دیاری بکە.&lt;/div&gt;</translation>
    </message>
    <message>
        <source>Pause/Download</source>
        <translation>ڕاگرتن/داگرتن</translation>
    </message>
    <message>
        <source>Reset Errors</source>
        <translation>ڕێکخستنەوەی هەڵەکان</translation>
    </message>
    <message>
        <source>Clear Finished</source>
        <translation>سڕینەوەی تەواوبووەکان</translation>
    </message>
    <message>
        <source>Download Already %1.</source>
        <translation>پێشتر لە لیستی دابەزاندندایە: %1</translation>
    </message>
    <message>
        <source>Download Added %1.</source>
        <translation>زیادکرا بۆ دابەزاندنەکان: %1</translation>
    </message>
    <message>
        <source>Download Added Off.</source>
        <translation>دابەزاندنی خشتەکراو کوژاوەتەوە: کاتەکانی لە ڕێکخستنەکاندا دیاری بکە.</translation>
    </message>
    <message>
        <source>Download Added Paused.</source>
        <translation>لیستی دابەزاندن ڕاگیراوە.</translation>
    </message>
    <message>
        <source>Download Added Later %1.</source>
        <translation>دابەزاندن لە %1 دەست پێدەکات.</translation>
    </message>
    <message>
        <source>Download Off.</source>
        <translation>لە ڕیزدا: دابەزاندنی خشتەکراو کوژاوەتەوە</translation>
    </message>
    <message>
        <source>Download Paused.</source>
        <translation>ڕاگیراو</translation>
    </message>
    <message>
        <source>Download Later %1.</source>
        <translation>لە ڕیزدا: لە %1 دەست پێدەکات</translation>
    </message>
</context>
<context>
    <name>WDownload</name>
    <message>
        <source>Course Missing.</source>
        <translation>خولی ئەم فایلە چیتر لە کتێبخانەدا نییە.</translation>
    </message>
    <message>
        <source>DL Expired.</source>
        <translation>داگرتن بۆ ئەم هەژمارە سنووردارە. بۆ زانیاری زیاتر پەیوەندی بە پشتگیرییەوە بکە.</translation>
    </message>
    <message>
        <source>DL Limited.</source>
        <translation>ناتوانرێت دەستت بگات بەم بابەتە بەهۆی یەکێک لەم هۆکارانە: دەرنەچوون لە تاقیکردنەوەی پێشمەرج، نەدانی قیستەکان یان... بۆ زانیاری زیاتر پەیوەندی بە پشتگیرییەوە بکە.</translation>
    </message>
    <message>
        <source>Download Delete</source>
        <translation>سڕینەوە</translation>
    </message>
    <message>
        <source>File Format %1.</source>
        <translation>فایلەکەی سەر دیسک فایلی میدیای ئەم بەرنامەیە نییە (شێوازی %1). بیسڕەوە بۆ ئەوەی دووبارە دایبگریت.</translation>
    </message>
    <message>
        <source>File Open %1.</source>
        <translation>پەڕگەکە نەکرایەوە (هەڵەی %1). دڵنیابەرەوە بوخچەی خولەکە هێشتا هەیە، پاشان «ڕێکخستنەوەی هەڵەکان» دابگرە.</translation>
    </message>
    <message>
        <source>File Space.</source>
        <translation>شوێنی پێویست لەسەر دیسک نییە بۆ پاشەکەوتکردنی فایلەکە.</translation>
    </message>
    <message>
        <source>File Write %1.</source>
        <translation>پەڕگەکە پاشەکەوت نەکرا (هەڵەی %1). دڵنیابەرەوە بوخچەی خولەکە دەنووسرێت، پاشان «ڕێکخستنەوەی هەڵەکان» دابگرە.</translation>
    </message>
    <message>
        <source>DL Space Act.</source>
        <translation>هەندێک شوێن لەسەر دیسک بەتاڵ بکەرەوە، پاشان «ڕێکخستنەوەی هەڵەکان» دابگرە.</translation>
    </message>
    <message>
        <source>DL Moved.</source>
        <translation>ڕاژەکاری داگرتن بەردەوام ئەم فایلە بۆ شوێنێکی تر دەنێرێت. دواتر بە «ڕێکخستنەوەی هەڵەکان» دووبارە هەوڵ بدەرەوە.</translation>
    </message>
    <message>
        <source>DL Missing.</source>
        <translation>ئەم فایلە لەسەر ڕاژەکاری داگرتن نییە. دواتر دووبارە هەوڵ بدەرەوە؛ ئەگەر هەر نەبوو، پەیوەندی بە پشتگیریی خولەکەوە بکە.</translation>
    </message>
    <message>
        <source>DL Refused.</source>
        <translation>ڕاژەکاری داگرتن ڕێگەی بە گەیشتن بەم فایلە نەدا. دڵنیابەرەوە کە خولەکەت هێشتا چالاکە.</translation>
    </message>
    <message>
        <source>DL Status %1.</source>
        <translation>ڕاژەکاری داگرتن بە هەڵەی %1 وەڵامی دایەوە. دواتر بە «ڕێکخستنەوەی هەڵەکان» دووبارە هەوڵ بدەرەوە.</translation>
    </message>
    <message>
        <source>DL Gone.</source>
        <translation>فایلەکە لە کاتی داگرتندا سڕایەوە. بۆ دووبارە داگرتنی «ڕێکخستنەوەی هەڵەکان» دابگرە.</translation>
    </message>
    <message>
        <source>Download Queued.</source>
        <translation>لە ڕیزدا</translation>
    </message>
    <message>
        <source>Download Busy %1.</source>
        <translation>دابەزاندن: %1</translation>
    </message>
    <message>
        <source>Download Left %1.</source>
        <translation>%1 ماوە</translation>
    </message>
    <message>
        <source>%1 MB/s</source>
        <translation>%1 MB/s</translation>
    </message>
    <message>
        <source>%1 KB/s</source>
        <translation>%1 KB/s</translation>
    </message>
    <message>
        <source>%1 s</source>
        <translation>%1 چرکە</translation>
    </message>
    <message>
        <source>%1 min</source>
        <translation>%1 خولەک</translation>
    </message>
    <message>
        <source>%1 h %2 min</source>
        <translation>%1 کاتژمێر و %2 خولەک</translation>
    </message>
    <message>
        <source>Download Done.</source>
        <translation>تەواو بوو: فایلەکە لەسەر دیسکەکەتە</translation>
    </message>
    <message>
        <source>Download Failed.</source>
        <translation>سەرکەوتوو نەبوو</translation>
    </message>
    <message>
        <source>Download Clear</source>
        <translation>لابردن لە لیست</translation>
    </message>
</context>
<context>
    <name>Win</name>
    <message>
        <source>DB %1 Error.</source>
        <translation>زانیارییەکانی بەرنامە نەخوێندرانەوە یان پاشەکەوت نەکران (هەڵەی بنکەدراوە %1). ڕێکخستنەوەی بەرنامە زۆرجار چاکی دەکات؛ دواتر کۆدی مۆڵەتەکان دووبارە بنووسەوە.</translation>
    </message>
    <message>
        <source>Exam Active.</source>
        <translation>تاقیکردنەوەکە هێشتا تەواو نەبووە.</translation>
    </message>
    <message>
        <source>Rate Computation.</source>
        <translation>زیادکردنی خێرایی لێدان بە هەمان ڕێژە باری پرۆسێسکردن زیاد دەکات و لە ئامێرە پرۆسێسەر لاوازەکاندا دەکرێت ببێتە هۆی پچڕانی لێدان.</translation>
    </message>
    <message>
        <source>Reset APP</source>
        <translation>ڕێکخستنەوەی بەرنامە</translation>
    </message>
    <message>
        <source>Understand</source>
        <translation>تێگەیشتم</translation>
    </message>
    <message>
        <source>Licence Code</source>
        <translation>کۆدی مۆڵەت</translation>
    </message>
    <message>
        <source>Add Course</source>
        <translation>زیادکردنی خول</translation>
    </message>
    <message>
        <source>Activate</source>
        <translation>چالاککردن</translation>
    </message>
    <message>
        <source>Lcn Wrong.</source>
        <translation>ئەم کۆدی مۆڵەتە نەناسرایەوە. تکایە بیپشکنە و دووبارە هەوڵ بدەرەوە.</translation>
    </message>
    <message>
        <source>Lcn Used.</source>
        <translation>ئەم کۆدی مۆڵەتە پێشتر بەکارهاتووە.</translation>
    </message>
    <message>
        <source>Lcn Net %1.</source>
        <translation>نەتوانرا بگەیتە خزمەتگوزاریی خولەکان (هەڵەی تۆڕ %1). پەیوەندیی ئینتەرنێت بپشکنە و دووبارە هەوڵ بدەرەوە.</translation>
    </message>
    <message>
        <source>Lcn Failed %1.</source>
        <translation>خزمەتگوزاریی خولەکان نەیتوانی ئەم کۆدە چالاک بکات (%1). تکایە دواتر هەوڵ بدەرەوە.</translation>
    </message>
    <message>
        <source>Lcn Store.</source>
        <translation>خولەکە لە کتێبخانەدا پاشەکەوت نەکرا.</translation>
    </message>
    <message>
        <source>Course Folder %1</source>
        <translation>بوخچەی پەڕگەکانی %1</translation>
    </message>
    <message>
        <source>Volume %1%</source>
        <translation>دەنگ %1%</translation>
    </message>
    <message>
        <source>Speed %1</source>
        <translation>خێرایی %1</translation>
    </message>
    <message>
        <source>Db Full %1.</source>
        <translation>ئەو دیسکەی داتاکانی بەرنامەکەی لەسەرە (%1) پڕ بووە، بۆیە هیچ شتێکی نوێ پاشەکەوت ناکرێت. خولەکانت هێشتا لەوەی پاشەکەوت کراوە دەکرێنەوە. هەندێک شوێن لەو دیسکەدا بەتاڵ بکەرەوە و بەرنامەکە دووبارە پاشەکەوت دەکات؛ پێویست بە ڕێکخستنەوە ناکات.</translation>
    </message>
    <message>
        <source>Db ReadOnly %1.</source>
        <translation>ناتوانرێت لە بوخچەی داتاکانی بەرنامە %1 بنووسرێت، بۆیە هیچ شتێکی نوێ پاشەکەوت ناکرێت. خولەکانت هێشتا لەوەی پاشەکەوت کراوە دەکرێنەوە. ئەو بوخچەیە و فایلەکانی بۆ بەکارهێنەرەکەت بکە بە نووسراو، پاشان بەرنامەکە دووبارە بکەرەوە؛ پێویست بە ڕێکخستنەوە ناکات.</translation>
    </message>
    <message>
        <source>Db Report %1.</source>
        <translation>هەڵەی %1 ڕوویدا لە کاتی پاشەکەوتکردنی ڕاپۆرتێک لە بنکەدراوەدا.</translation>
    </message>
    <message>
        <source>Reports Waiting %1.</source>
        <translation>%1 ڕاپۆرت بۆ خزمەتگوزاریی خولەکان لە بیرگەدا چاوەڕێن و تا بەرنامەکە کار بکات دەنێردرێن. داخستنی بەرنامەکە پێش ناردنیان لەدەستیان دەدات.</translation>
    </message>
    <message>
        <source>Reports Aside.</source>
        <translation>ڕاپۆرتەکە لە فایلێکی تەنیشت بنکەدراوەکە پاشەکەوت کرا و دەنێردرێت.</translation>
    </message>
    <message>
        <source>Reset Loses %1.</source>
        <translation>ڕێکخستنەوە کتێبخانەکەت دەسڕێتەوە: دواتر کۆدەکانی مۆڵەتت دووبارە زیاد بکەرەوە (ئەم کۆمپیوتەرە دەتوانێت کۆدەکانی خۆی دووبارە بەکاربهێنێتەوە). %1 ڕاپۆرتی نەنێردراو دەپارێزرێن و دوای ڕێکخستنەوە دەنێردرێن؛ فایلە میدیاییەکانت دەمێننەوە.</translation>
    </message>
    <message>
        <source>Reset Drops %1.</source>
        <translation>%1 ڕاپۆرتی نەنێردراو ناتوانرێت لە دەرەوەی بنکەدراوە بپارێزرێن و بە ڕێکخستنەوە لەدەست دەچن. هەر ڕێکی بخەیتەوە؟</translation>
    </message>
    <message>
        <source>Try Again</source>
        <translation>دووبارە هەوڵ بدەرەوە</translation>
    </message>
    <message>
        <source>Close Anyway</source>
        <translation>هەر دایبخە</translation>
    </message>
    <message>
        <source>Reports Unsent %1.</source>
        <translation>%1 ڕاپۆرت بۆ خزمەتگوزاریی خولەکان هێشتا نەنێردراون و پاشەکەوت نەکران. داخستن ئێستا لەدەستیان دەدات. هەندێک شوێن بەتاڵ بکەرەوە یان بوخچەی داتاکان بکە بە نووسراو، پاشان دووبارە هەوڵ بدەرەوە.</translation>
    </message>
    <message>
        <source>Captions On</source>
        <translation>Captions on</translation>
    </message>
    <message>
        <source>Captions Off</source>
        <translation>Captions off</translation>
    </message>
    <message>
        <source>Page Stops Playback.</source>
        <translation>لێدان لە کاتی خوێندنەوەدا وەستا. بۆ بەردەوامبوون وانەکە دووبارە بکەرەوە.</translation>
    </message>
</context>
<context>
    <name>Startup</name>
    <message>
        <source>Language Title %1</source>
        <translation>زمانی %1</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>هەڵبژاردن</translation>
    </message>
</context>
<context>
    <name>Downloader</name>
    <message>
        <source>DL Retrying %1.</source>
        <translation>ئێستا ناتوانرێت بگاتە ڕاژەکاری داگرتن (هەڵەی تۆڕ %1). پەیوەندیی ئینتەرنێت بپشکنە؛ کاتێک پەیوەندی گەڕایەوە وانەکە خۆی بەردەوام دەبێت.</translation>
    </message>
</context>
<context>
    <name>MExam</name>
    <message>
        <source>Start Exam</source>
        <translation>دەستپێکردنی تاقیکردنەوە</translation>
    </message>
    <message>
        <source>End Exam</source>
        <translation>کۆتاییهێنان بە تاقیکردنەوە</translation>
    </message>
    <message>
        <source>Exam No Connection.</source>
        <translation>پەیوەندی بە ڕاژەکارەوە نەکرا. پەیوەندیی ئینتەرنێت بپشکنە، پاشان دووبارە «دەستپێکردنی تاقیکردنەوە» دابگرە.</translation>
    </message>
    <message>
        <source>Exam Time Over.</source>
        <translation>کاتی تاقیکردنەوە تەواو بوو؛ ئەو وەڵامانەی دابووت هەڵسەنگێنران.</translation>
    </message>
    <message>
        <source>Exam No Questions.</source>
        <translation>ئەم تاقیکردنەوەیە هێشتا هیچ پرسیارێکی تێدا نییە.</translation>
    </message>
    <message>
        <source>Exam No Options.</source>
        <translation>ئەم پرسیارە هیچ وەڵامێکی بۆ هەڵبژاردن نییە.</translation>
    </message>
    <message>
        <source>Exam Passed</source>
        <translation>تێپەڕێنراوە</translation>
    </message>
    <message>
        <source>Exam Prerequisite</source>
        <translation>پێویستە بۆ بابەتەکانی دواتر</translation>
    </message>
    <message>
        <source>Exam Mark %1</source>
        <translation>کەمترین ڕێژەی وەڵامی ڕاست: %1%</translation>
    </message>
    <message>
        <source>Exam Duration %1</source>
        <translation>ماوەی تاقیکردنەوە: %1</translation>
    </message>
    <message>
        <source>Exam Wait %1</source>
        <translation>دووبارەکردنەوە دوای: %1</translation>
    </message>
    <message>
        <source>Exam Pass %1 %2.</source>
        <translation>وەڵامی ڕاستت دایەوە بۆ %1 لە %2 پرسیار و کەمترین نمرەت بەدەست هێنا: دەرچوویت.</translation>
    </message>
    <message>
        <source>Exam Fail %1 %2.</source>
        <translation>وەڵامی ڕاستت دایەوە بۆ %1 لە %2 پرسیار، ئەمە کەمترە لە کەمترین نمرە.</translation>
    </message>
    <message>
        <source>Exam Retake In %1.</source>
        <translation>دەتوانیت دوای %1 تاقیکردنەوەکە دووبارە بکەیتەوە.</translation>
    </message>
    <message>
        <source>Unit Join</source>
        <translation> و </translation>
    </message>
    <message numerus="yes">
        <source>Days %n</source>
        <translation>
            <numerusform>%n ڕۆژ</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Hours %n</source>
        <translation>
            <numerusform>%n کاتژمێر</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Minutes %n</source>
        <translation>
            <numerusform>%n خولەک</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Seconds %n</source>
        <translation>
            <numerusform>%n چرکە</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>WRate</name>
    <message>
        <source>Normal Speed</source>
        <translation>خێرایی ئاسایی (Backspace)</translation>
    </message>
</context>
<context>
    <name>Desktop</name>
    <message>
        <source>Inhibit Reason</source>
        <translation>وانەیەک لێدەدرێت</translation>
    </message>
</context>
<context>
    <name>WContent</name>
    <message>
        <source>Locked Licence.</source>
        <translation>داخراوە: مۆڵەتەکەت هێشتا ئەم وانەیە ناکاتەوە.</translation>
    </message>
    <message>
        <source>Locked Exam %1.</source>
        <translation>داخراوە: سەرەتا لە تاقیکردنەوەی «%1» دەرچە.</translation>
    </message>
    <message>
        <source>Watched %1%</source>
        <translation>%1٪ بینراوە</translation>
    </message>
    <message>
        <source>Watched</source>
        <translation>بینراوە</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>خوێندراوەتەوە</translation>
    </message>
    <message>
        <source>Passed</source>
        <translation>دەرچووە</translation>
    </message>
</context>
<context>
    <name>WContent</name>
    <message>
        <source>Video</source>
        <translation>ڤیدیۆ</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>دەنگ</translation>
    </message>
    <message>
        <source>Exam</source>
        <translation>تاقیکردنەوە</translation>
    </message>
    <message>
        <source>Text Page</source>
        <translation>پەڕەی دەق</translation>
    </message>
    <message>
        <source>Locked</source>
        <translation>داخراو</translation>
    </message>
    <message>
        <source>Now Open</source>
        <translation>ئێستا کراوەیە</translation>
    </message>
</context>
<context>
    <name>WSegHead</name>
    <message>
        <source>Expanded</source>
        <translation>کراوە</translation>
    </message>
    <message>
        <source>Collapsed</source>
        <translation>داخراو</translation>
    </message>
</context>
<context>
    <name>WSide</name>
    <message>
        <source>Side Bar</source>
        <translation>شریتی لاتەنیشت</translation>
    </message>
</context>
<context>
    <name>WRate</name>
    <message>
        <source>Speed</source>
        <translation>خێرایی</translation>
    </message>
</context>
<context>
    <name>LTime</name>
    <message>
        <source>Elapsed Time</source>
        <translation>کاتی ڕابردوو</translation>
    </message>
    <message>
        <source>Remaining Time</source>
        <translation>کاتی ماوە</translation>
    </message>
</context>
<context>
    <name>WKeys</name>
    <message>
        <source>Keyboard Shortcuts</source>
        <translation>کورتە ڕێگاکانی تەختەکلیل</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>داخستن</translation>
    </message>
    <message>
        <source>Playback</source>
        <translation>لێدان</translation>
    </message>
    <message>
        <source>Lists and Buttons</source>
        <translation>لیستەکان و دوگمەکان</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>یارمەتی</translation>
    </message>
    <message>
        <source>Space</source>
        <translation>بۆشایی</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>←</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>→</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>↑</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>↓</translation>
    </message>
    <message>
        <source>Enter</source>
        <translation>Enter</translation>
    </message>
    <message>
        <source>Esc</source>
        <translation>Esc</translation>
    </message>
    <message>
        <source>Tab</source>
        <translation>Tab</translation>
    </message>
    <message>
        <source>Shift</source>
        <translation>Shift</translation>
    </message>
    <message>
        <source>Menu</source>
        <translation>Menu</translation>
    </message>
    <message>
        <source>Media Play</source>
        <translation>دوگمەی لێدانی میدیا</translation>
    </message>
    <message>
        <source>Play or pause</source>
        <translation>لێدان یان وەستان</translation>
    </message>
    <message>
        <source>10 seconds back</source>
        <translation>١٠ چرکە بۆ دواوە</translation>
    </message>
    <message>
        <source>10 seconds forward</source>
        <translation>١٠ چرکە بۆ پێشەوە</translation>
    </message>
    <message>
        <source>Louder</source>
        <translation>دەنگی بەرزتر</translation>
    </message>
    <message>
        <source>Quieter</source>
        <translation>دەنگی نزمتر</translation>
    </message>
    <message>
        <source>Faster</source>
        <translation>خێراتر</translation>
    </message>
    <message>
        <source>Slower</source>
        <translation>هێواشتر</translation>
    </message>
    <message>
        <source>Full screen on or off</source>
        <translation>پڕ بە شاشە یان دەرچوون لێی</translation>
    </message>
    <message>
        <source>Leave full screen</source>
        <translation>دەرچوون لە پڕ بە شاشە</translation>
    </message>
    <message>
        <source>Play or pause, also from other programs</source>
        <translation>لێدان یان وەستان، تەنانەت لە بەرنامەکانی ترەوە</translation>
    </message>
    <message>
        <source>Next control</source>
        <translation>کۆنترۆڵی دواتر</translation>
    </message>
    <message>
        <source>Previous control</source>
        <translation>کۆنترۆڵی پێشوو</translation>
    </message>
    <message>
        <source>Row above or below in a list</source>
        <translation>ڕیزی سەرەوە یان خوارەوە لە لیست</translation>
    </message>
    <message>
        <source>Open the course, segment or item; press the button</source>
        <translation>کردنەوەی خول، بەش یان وانە؛ داگرتنی دوگمە</translation>
    </message>
    <message>
        <source>The row's menu</source>
        <translation>لیستی ڕیزەکە</translation>
    </message>
    <message>
        <source>Back: close the course or the pane; close the search</source>
        <translation>گەڕانەوە: داخستنی خول یان پەنجەرە؛ داخستنی گەڕان</translation>
    </message>
    <message>
        <source>This list of keys</source>
        <translation>ئەم لیستەی کلیلەکان</translation>
    </message>
    <message>
        <source>Close this list</source>
        <translation>داخستنی ئەم لیستە</translation>
    </message>
</context>
<context>
    <name>Captions</name>
    <message>
        <source>Caption Missing.</source>
        <translation>The caption file is missing or cannot be opened.</translation>
    </message>
    <message>
        <source>Caption Too Large.</source>
        <translation>The caption file is too large to be captions.</translation>
    </message>
    <message>
        <source>Caption Unreadable.</source>
        <translation>The caption file is not WebVTT or SubRip text that can be read.</translation>
    </message>
    <message>
        <source>Caption Empty.</source>
        <translation>The caption file holds no captions.</translation>
    </message>
</context>
<context>
    <name>WTranscript</name>
    <message>
        <source>Transcript</source>
        <translation>Transcript</translation>
    </message>
</context>
<context>
    <name>WHits</name>
    <message>
        <source>Found In Pages %1</source>
        <translation>لە دەق و قسەی وانەکاندا (%1)</translation>
    </message>
</context>
<context>
    <name>SCourse</name>
    <message>
        <source>Continue %1</source>
        <translation>بەردەوامبوون: %1</translation>
    </message>
</context>
<context>
    <name>MNext</name>
    <message>
        <source>Up Next</source>
        <translation>دواتر</translation>
    </message>
    <message>
        <source>Play Now</source>
        <translation>ئێستا لێبدە</translation>
    </message>
    <message>
        <source>Stay</source>
        <translation>لێرە بمێنەوە</translation>
    </message>
    <message>
        <source>Next In %1</source>
        <translation>دەستپێدەکات لە %1 چرکەدا</translation>
    </message>
</context>
</TS>
