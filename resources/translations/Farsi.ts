<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fa_IR" sourcelanguage="en">
<context>
    <name>MError</name>
    <message>
        <source>App Aduio %1.</source>
        <translation>صدا پخش نشد (خطای صدا %1). بررسی کنید دستگاه صوتی وصل باشد و در تنظیمات انتخاب شده باشد، سپس دوباره تلاش کنید.</translation>
    </message>
    <message>
        <source>App DL</source>
        <translation>دانلود نسخه جدید</translation>
    </message>
    <message>
        <source>App Exam.</source>
        <translation>شما آزمون پیش‌نیاز این بخش را نگذرانده‌اید.</translation>
    </message>
    <message>
        <source>App Net %1.</source>
        <translation>دسترسی به سرور ممکن نشد (خطای شبکه %1). اتصال اینترنت را بررسی کنید و دوباره تلاش کنید.</translation>
    </message>
    <message>
        <source>App Play %1.</source>
        <translation>این درس پخش نشد (خطای %1). دوباره تلاش کنید؛ اگر تکرار شد، فایل را دوباره دانلود کنید.</translation>
    </message>
    <message>
        <source>App UpNew.</source>
        <translation>نسخه جدید برنامه منتشر شده است.</translation>
    </message>
    <message>
        <source>App UpReq.</source>
        <translation>این نسخه از برنامه دیگر پشتیبانی نمی‌شود. لطفاً نسخه جدید را دانلود و نصب کنید.</translation>
    </message>
    <message>
        <source>DL Expired.</source>
        <translation>دانلود برای این حساب محدود شده است. برای اطلاعات بیشتر با پشتیبانی تماس بگیرید.</translation>
    </message>
    <message>
        <source>DL Incomplete.</source>
        <translation>بارگذاری این فایل هنوز کامل نشده است.</translation>
    </message>
    <message>
        <source>DL Limited.</source>
        <translation>دسترسی به این مطلب به یکی از دلایل نگذراندن آزمون پیش‌نیاز، پرداخت نکردن اقساط یا ... ممکن نیست. برای اطلاعات بیشتر با پشتیبانی تماس بگیرید.</translation>
    </message>
    <message>
        <source>DL Unknown.</source>
        <translation>این فایل بارگذاری نشده یا ناشر آن را از سرور حذف کرده است.</translation>
    </message>
    <message>
        <source>DL UpReq.</source>
        <translation>برای پخش این فایل به نسخه جدیدتری از برنامه نیاز است.</translation>
    </message>
    <message>
        <source>Err Help</source>
        <translation>راهنمای خطا</translation>
    </message>
    <message>
        <source>File Open %1.</source>
        <translation>فایل این درس باز نشد (خطای %1). بررسی کنید پوشهٔ دوره هنوز سر جایش باشد، سپس دوباره تلاش کنید.</translation>
    </message>
    <message>
        <source>File Parse.</source>
        <translation>هنگام پردازش فایل خطایی رخ داد. اگر دوباره تکرار شد، فایل را حذف کنید و از نو دانلود کنید.</translation>
    </message>
    <message>
        <source>File Read %1.</source>
        <translation>فایل این درس خوانده نشد (خطای %1). دوباره تلاش کنید؛ اگر تکرار شد، فایل را حذف و دوباره دانلود کنید.</translation>
    </message>
    <message>
        <source>File Space %1 &lt; %2.</source>
        <translation>دست‌کم %2 مگابایت از فضای درایو %1 را آزاد کنید.</translation>
    </message>
    <message>
        <source>File Write %1.</source>
        <translation>بخش دانلودشده ذخیره نشد (خطای %1). بررسی کنید پوشهٔ دوره قابل نوشتن باشد و دیسک پر نباشد، سپس دوباره تلاش کنید.</translation>
    </message>
    <message>
        <source>Go to Exam</source>
        <translation>رفتن به آزمون</translation>
    </message>
    <message>
        <source>Lcn Offline %1.</source>
        <translation>به‌روزرسانی دوره انجام نشد چون دسترسی به سرور ممکن نبود (خطای شبکه %1). می‌توانید آفلاین ادامه دهید؛ پس از اتصال، دوباره تلاش کنید.</translation>
    </message>
    <message>
        <source>Net Help</source>
        <translation>راهنمای خطای شبکه</translation>
    </message>
    <message>
        <source>Redownload</source>
        <translation>دانلود مجدد</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>تلاش مجدد</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>پشتیبانی دوره</translation>
    </message>
    <message>
        <source>Unknown Error %1-%2.</source>
        <translation>مشکلی پیش آمد (خطای %1-%2). دوباره تلاش کنید؛ اگر تکرار شد، این شماره را به پشتیبانی بگویید.</translation>
    </message>
    <message>
        <source>DL Missing %1.</source>
        <translation>این فایل روی سرور دانلود پیدا نشد (پاسخ %1). بعداً دوباره تلاش کنید؛ اگر همچنان نبود، با پشتیبانی دوره تماس بگیرید.</translation>
    </message>
    <message>
        <source>DL Refused %1.</source>
        <translation>سرور دانلود اجازهٔ دسترسی به این فایل را نداد (پاسخ %1). بررسی کنید دورهٔ شما هنوز فعال باشد و دوباره تلاش کنید.</translation>
    </message>
    <message>
        <source>Lcn Key.</source>
        <translation>کلید مجوزی که روی این رایانه نگه داشته شده بود نو شده است و دیگر این دوره را باز نمی‌کند. کد مجوز را دوباره با «افزودن دوره» وارد کنید: این رایانه می‌تواند کد خودش را دوباره به کار ببرد و پیشرفت شما حفظ می‌شود.</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Close APP</source>
        <translation>بستن</translation>
    </message>
    <message>
        <source>DbErr.</source>
        <translation>پایگاه داده برنامه باز نشد. مطمئن شوید که پوشه داده‌ها قابل نوشتن است، سپس برنامه را دوباره اجرا کنید.</translation>
    </message>
    <message>
        <source>Db Aside %1.</source>
        <translation>پایگاه داده برنامه آسیب دیده بود و با نام %1 کنار گذاشته شد. پایگاه داده تازه‌ای ساخته شد: دوره‌های خود را دوباره اضافه کنید.</translation>
    </message>
    <message>
        <source>Db ReadOnly.</source>
        <translation>پایگاه داده برنامه قابل نوشتن نیست: پیشرفت، دانلودها و تنظیمات ذخیره نمی‌شوند. مطمئن شوید که پوشه داده‌ها قابل نوشتن است، سپس برنامه را دوباره اجرا کنید.</translation>
    </message>
    <message>
        <source>Key Renewed.</source>
        <translation>فایل کلید برنامه آسیب دیده بود و کلید تازه‌ای ساخته شد. دوره‌های شما باید دوباره فعال شوند.</translation>
    </message>
    <message>
        <source>Understand</source>
        <translation>متوجه شدم</translation>
    </message>
    <message>
        <source>direction</source>
        <translation>rtl</translation>
    </message>
    <message>
        <source>Db Full.</source>
        <translation>دیسکی که داده‌های برنامه روی آن است پر شده است: تا وقتی فضا آزاد نشود پیشرفت، دانلودها و تنظیمات ذخیره نمی‌شوند. دوره‌هایتان همچنان باز می‌شوند. کمی از فضای آن دیسک را آزاد کنید؛ نیازی به بازنشانی نیست.</translation>
    </message>
</context>
<context>
    <name>WDialog</name>
    <message>
        <source>Close</source>
        <translation>بستن</translation>
    </message>
</context>
<context>
    <name>MLoad</name>
    <message>
        <source>Network Help</source>
        <translation>راهنمای شبکه</translation>
    </message>
</context>
<context>
    <name>WFoot</name>
    <message>
        <source>Open Sidebar</source>
        <translation>نوار کناری</translation>
    </message>
    <message>
        <source>Play/Pause</source>
        <translation>پخش/توقف</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>موقعیت پخش</translation>
    </message>
</context>
<context>
    <name>WGain</name>
    <message>
        <source>Mute/Unmute</source>
        <translation>بی‌صدا/باصدا</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>صدا</translation>
    </message>
    <message>
        <source>Volume %1%</source>
        <translation>صدا %1%</translation>
    </message>
</context>
<context>
    <name>WHead</name>
    <message>
        <source>Always on Top</source>
        <translation>همیشه رو</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>خروج</translation>
    </message>
    <message>
        <source>Full Screen</source>
        <translation>تمام‌صفحه</translation>
    </message>
    <message>
        <source>Maximize</source>
        <translation>بزرگ‌سازی</translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation>کوچک‌سازی</translation>
    </message>
    <message>
        <source>Normalize</source>
        <translation>اندازه عادی</translation>
    </message>
    <message>
        <source>Web Site</source>
        <translation>وب‌سایت را باز می‌کند</translation>
    </message>
    <message>
        <source>Title Bar</source>
        <translation>نوار عنوان</translation>
    </message>
</context>
<context>
    <name>WLogo</name>
    <message>
        <source>Version </source>
        <translation>نسخه </translation>
    </message>
</context>
<context>
    <name>WMain</name>
    <message>
        <source>Toggle Sidebar</source>
        <translation>نمایش/پنهان کردن نوار کناری</translation>
    </message>
    <message>
        <source>No sound device: playing without sound</source>
        <translation>دستگاه صوتی یافت نشد: پخش بدون صدا</translation>
    </message>
    <message>
        <source>Player</source>
        <translation>پخش‌کننده</translation>
    </message>
    <message>
        <source>Player Controls</source>
        <translation>کنترل‌های پخش</translation>
    </message>
    <message>
        <source>Player Value</source>
        <translation>آخرین تغییر</translation>
    </message>
</context>
<context>
    <name>WPane</name>
    <message>
        <source>Back to Courses</source>
        <translation>بازگشت به دوره‌ها</translation>
    </message>
</context>
<context>
    <name>WSPane</name>
    <message>
        <source>Close Search</source>
        <translation>بستن جستجو</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>جستجو</translation>
    </message>
    <message>
        <source>No Match %1.</source>
        <translation>موردی با «%1» پیدا نشد.</translation>
    </message>
</context>
<context>
    <name>SCourses</name>
    <message>
        <source>Courses List</source>
        <translation>فهرست دوره‌ها</translation>
    </message>
    <message>
        <source>Scheduled Downloads</source>
        <translation>دانلودهای زمان‌بندی‌شده</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>تنظیمات</translation>
    </message>
    <message>
        <source>Add Course</source>
        <translation>افزودن دوره</translation>
    </message>
    <message>
        <source>No Courses.</source>
        <translation>کتابخانه‌ی شما هنوز دوره‌ای ندارد. با کد مجوزی که دریافت کرده‌اید یک دوره اضافه کنید.</translation>
    </message>
</context>
<context>
    <name>SSettings</name>
    <message>
        <source>Settings</source>
        <translation>تنظیمات</translation>
    </message>
    <message>
        <source>Settings Help</source>
        <translation>راهنمای تنظیمات</translation>
    </message>
    <message>
        <source>General Settings</source>
        <translation>تنظیمات عمومی</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>زبان</translation>
    </message>
    <message>
        <source>Continue Playback</source>
        <translation>ادامه‌ی پخش از جای قبلی هنگام شروع ویدیو</translation>
    </message>
    <message>
        <source>Pause on Focus Lost</source>
        <translation>توقف و ادامه‌ی پخش با تغییر پنجره‌ی فعال</translation>
    </message>
    <message>
        <source>Night Download</source>
        <translation>دانلود شبانه</translation>
    </message>
    <message>
        <source>From</source>
        <translation>از ساعت</translation>
    </message>
    <message>
        <source>Till</source>
        <translation>تا ساعت</translation>
    </message>
    <message>
        <source>Dl Warn.</source>
        <translation>برنامه باید در این بازه‌ی زمانی باز باشد.</translation>
    </message>
    <message>
        <source>Network Settings</source>
        <translation>تنظیمات شبکه</translation>
    </message>
    <message>
        <source>Buffer</source>
        <translation>بافر</translation>
    </message>
    <message>
        <source>Download Low Complexity File</source>
        <translation>دانلود فایل با پیچیدگی کم</translation>
    </message>
    <message>
        <source>Video Settings</source>
        <translation>تنظیمات ویدیو</translation>
    </message>
    <message>
        <source>Render Video Using GPU</source>
        <translation>نمایش ویدیو با پردازنده‌ی گرافیکی</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>کیفیت</translation>
    </message>
    <message>
        <source>High</source>
        <translation>بالا</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>متوسط</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>پایین</translation>
    </message>
    <message>
        <source>Audio Settings</source>
        <translation>تنظیمات صدا</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>خروجی</translation>
    </message>
    <message>
        <source>No Sound Device.</source>
        <translation>هیچ دستگاه خروجی صدایی پیدا نشد؛ پخش بدون صدا انجام می‌شود.</translation>
    </message>
    <message>
        <source>Sample Type</source>
        <translation>نوع نمونه</translation>
    </message>
    <message>
        <source>Sample Rate</source>
        <translation>نرخ نمونه‌برداری</translation>
    </message>
    <message>
        <source>Mono Audio</source>
        <translation>صدای مونو</translation>
    </message>
    <message>
        <source>Amplify Audio</source>
        <translation>تقویت صدا</translation>
    </message>
    <message>
        <source>Reset Database</source>
        <translation>بازنشانی پایگاه داده‌ی برنامه</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>بعداً</translation>
    </message>
    <message>
        <source>Restart</source>
        <translation>راه‌اندازی دوباره</translation>
    </message>
    <message>
        <source>Language Change Restart.</source>
        <translation>زبان جدید پس از راه‌اندازی دوباره‌ی برنامه اعمال می‌شود. اکنون برنامه دوباره راه‌اندازی شود؟</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>انصراف</translation>
    </message>
    <message>
        <source>Reset Database?</source>
        <translation>با بازنشانی برنامه همه‌ی دوره‌های ثبت‌شده حذف می‌شوند (پس از آن کدهای مجوز را دوباره وارد کنید)، اما فایل‌ها پاک نمی‌شوند. گزارش‌های فرستاده‌نشده نگه داشته می‌شوند. آیا از بازنشانی برنامه مطمئن هستید؟</translation>
    </message>
    <message>
        <source>Reset DB</source>
        <translation>بازنشانی برنامه</translation>
    </message>
    <message>
        <source>Caption Settings</source>
        <translation>تنظیمات زیرنویس</translation>
    </message>
    <message>
        <source>Captions</source>
        <translation>زیرنویس</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>خاموش</translation>
    </message>
    <message>
        <source>Caption Size</source>
        <translation>اندازهٔ زیرنویس</translation>
    </message>
    <message>
        <source>Small</source>
        <translation>کوچک</translation>
    </message>
    <message>
        <source>Large</source>
        <translation>بزرگ</translation>
    </message>
    <message>
        <source>Next Countdown</source>
        <translation>شمارش معکوس تا درس بعدی</translation>
    </message>
</context>
<context>
    <name>WCourse</name>
    <message>
        <source>Cancel</source>
        <translation>انصراف</translation>
    </message>
    <message>
        <source>Change Storage Location</source>
        <translation>تغییر محل ذخیره</translation>
    </message>
    <message>
        <source>Choose New Location</source>
        <translation>انتخاب محل جدید</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>کپی</translation>
    </message>
    <message>
        <source>Delete %1 Course?</source>
        <translation>حذف دوره فایل‌های آن را حذف نمی‌کند. آیا از حذف %1 اطمینان دارید؟</translation>
    </message>
    <message>
        <source>Delete %1 Files?</source>
        <translation>آیا از حذف فایل‌های %1 اطمینان دارید؟</translation>
    </message>
    <message>
        <source>Delete Course</source>
        <translation>حذف دوره</translation>
    </message>
    <message>
        <source>Delete Files</source>
        <translation>حذف فایل‌ها</translation>
    </message>
    <message>
        <source>Download Page</source>
        <translation>صفحه دانلود</translation>
    </message>
    <message>
        <source>Show Storage Location</source>
        <translation>نمایش محل ذخیره</translation>
    </message>
    <message>
        <source>Support Page</source>
        <translation>صفحه پشتیبانی بسته</translation>
    </message>
    <message>
        <source>Continue %1</source>
        <translation>ادامه: %1</translation>
    </message>
</context>
<context>
    <name>WMedia</name>
    <message>
        <source>Add to Download List</source>
        <translation>افزودن به فهرست دانلود</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>انصراف</translation>
    </message>
    <message>
        <source>Delete %1 File?</source>
        <translation>آیا از حذف فایل %1 اطمینان دارید؟</translation>
    </message>
    <message>
        <source>Delete File</source>
        <translation>حذف فایل</translation>
    </message>
</context>
<context>
    <name>SDownloads</name>
    <message>
        <source>Download List</source>
        <translation>فهرست دانلود</translation>
    </message>
    <message>
        <source>Downloads Empty.</source>
        <translation>&lt;div style="margin-bottom:2px"&gt;&lt;b&gt;هیچ فایلی به فهرست دانلود اضافه نشده است.&lt;/b&gt;&lt;/div&gt;
&lt;div&gt;برای افزودن فایل به فهرست دانلود، روی آن راست‌کلیک کنید و «افزودن به فهرست دانلود» را انتخاب کنید.&lt;/div&gt;</translation>
    </message>
    <message>
        <source>Downloads Help</source>
        <translation>راهنمای دانلود</translation>
    </message>
    <message>
        <source>Downloads Off.</source>
        <translation>&lt;div style="margin-bottom:2px"&gt;&lt;b&gt;دانلود زمان‌بندی‌شده غیرفعال است.&lt;/b&gt;&lt;/div&gt;
&lt;div&gt;برای فعال کردن دانلود زمان‌بندی‌شده، ساعت شروع و پایان دانلود را در تنظیمات برنامه تعیین کنید.&lt;/div&gt;</translation>
    </message>
    <message>
        <source>Pause/Download</source>
        <translation>توقف/دانلود</translation>
    </message>
    <message>
        <source>Reset Errors</source>
        <translation>بازنشانی خطاها</translation>
    </message>
    <message>
        <source>Clear Finished</source>
        <translation>پاک کردن تمام‌شده‌ها</translation>
    </message>
    <message>
        <source>Download Already %1.</source>
        <translation>از قبل در فهرست دانلود است: %1</translation>
    </message>
    <message>
        <source>Download Added %1.</source>
        <translation>به فهرست دانلود افزوده شد: %1</translation>
    </message>
    <message>
        <source>Download Added Off.</source>
        <translation>دانلود زمان‌بندی‌شده خاموش است: ساعت‌های آن را در تنظیمات تعیین کنید.</translation>
    </message>
    <message>
        <source>Download Added Paused.</source>
        <translation>فهرست دانلود متوقف است.</translation>
    </message>
    <message>
        <source>Download Added Later %1.</source>
        <translation>دانلود از ساعت %1 آغاز می‌شود.</translation>
    </message>
    <message>
        <source>Download Off.</source>
        <translation>در صف: دانلود زمان‌بندی‌شده خاموش است</translation>
    </message>
    <message>
        <source>Download Paused.</source>
        <translation>متوقف</translation>
    </message>
    <message>
        <source>Download Later %1.</source>
        <translation>در صف: آغاز در ساعت %1</translation>
    </message>
</context>
<context>
    <name>WDownload</name>
    <message>
        <source>Course Missing.</source>
        <translation>دوره این فایل دیگر در کتابخانه نیست.</translation>
    </message>
    <message>
        <source>DL Expired.</source>
        <translation>دانلود برای این حساب محدود شده است. برای اطلاعات بیشتر با پشتیبانی تماس بگیرید.</translation>
    </message>
    <message>
        <source>DL Limited.</source>
        <translation>دسترسی به این مطلب به یکی از دلایل قبول نشدن در آزمون پیش‌نیاز، پرداخت نکردن اقساط یا... ممکن نیست. برای اطلاعات بیشتر با پشتیبانی تماس بگیرید.</translation>
    </message>
    <message>
        <source>Download Delete</source>
        <translation>حذف</translation>
    </message>
    <message>
        <source>File Format %1.</source>
        <translation>فایل روی دیسک، فایل رسانه این برنامه نیست (قالب %1). برای دانلود دوباره، آن را حذف کنید.</translation>
    </message>
    <message>
        <source>File Open %1.</source>
        <translation>فایل باز نشد (خطای %1). بررسی کنید پوشهٔ دوره هنوز سر جایش باشد، سپس «بازنشانی خطاها» را بزنید.</translation>
    </message>
    <message>
        <source>File Space.</source>
        <translation>فضای کافی برای ذخیره فایل روی دیسک وجود ندارد.</translation>
    </message>
    <message>
        <source>File Write %1.</source>
        <translation>فایل ذخیره نشد (خطای %1). بررسی کنید پوشهٔ دوره قابل نوشتن باشد، سپس «بازنشانی خطاها» را بزنید.</translation>
    </message>
    <message>
        <source>DL Space Act.</source>
        <translation>کمی از فضای دیسک را آزاد کنید و سپس «بازنشانی خطاها» را بزنید.</translation>
    </message>
    <message>
        <source>DL Moved.</source>
        <translation>سرور دانلود این فایل را پیوسته به جای دیگری می‌فرستد. بعداً با «بازنشانی خطاها» دوباره تلاش کنید.</translation>
    </message>
    <message>
        <source>DL Missing.</source>
        <translation>این فایل روی سرور دانلود پیدا نشد. بعداً دوباره تلاش کنید؛ اگر همچنان نبود، با پشتیبانی دوره تماس بگیرید.</translation>
    </message>
    <message>
        <source>DL Refused.</source>
        <translation>سرور دانلود اجازهٔ دسترسی به این فایل را نداد. بررسی کنید دورهٔ شما هنوز فعال باشد.</translation>
    </message>
    <message>
        <source>DL Status %1.</source>
        <translation>سرور دانلود با خطای %1 پاسخ داد. بعداً با «بازنشانی خطاها» دوباره تلاش کنید.</translation>
    </message>
    <message>
        <source>DL Gone.</source>
        <translation>فایل هنگام دانلود حذف شد. برای دانلود دوباره «بازنشانی خطاها» را بزنید.</translation>
    </message>
    <message>
        <source>Download Queued.</source>
        <translation>در صف</translation>
    </message>
    <message>
        <source>Download Busy %1.</source>
        <translation>در حال دانلود: %1</translation>
    </message>
    <message>
        <source>Download Left %1.</source>
        <translation>%1 مانده</translation>
    </message>
    <message>
        <source>%1 MB/s</source>
        <translation>%1 مگابایت بر ثانیه</translation>
    </message>
    <message>
        <source>%1 KB/s</source>
        <translation>%1 کیلوبایت بر ثانیه</translation>
    </message>
    <message>
        <source>%1 s</source>
        <translation>%1 ثانیه</translation>
    </message>
    <message>
        <source>%1 min</source>
        <translation>%1 دقیقه</translation>
    </message>
    <message>
        <source>%1 h %2 min</source>
        <translation>%1 ساعت و %2 دقیقه</translation>
    </message>
    <message>
        <source>Download Done.</source>
        <translation>کامل شد: فایل روی دیسک شماست</translation>
    </message>
    <message>
        <source>Download Failed.</source>
        <translation>ناموفق</translation>
    </message>
    <message>
        <source>Download Clear</source>
        <translation>برداشتن از فهرست</translation>
    </message>
</context>
<context>
    <name>Win</name>
    <message>
        <source>DB %1 Error.</source>
        <translation>اطلاعات برنامه خوانده یا ذخیره نشد (خطای پایگاه داده %1). بازنشانی برنامه معمولاً مشکل را رفع می‌کند؛ پس از آن کدهای مجوز را دوباره وارد کنید.</translation>
    </message>
    <message>
        <source>Exam Active.</source>
        <translation>آزمون هنوز تمام نشده است.</translation>
    </message>
    <message>
        <source>Rate Computation.</source>
        <translation>افزایش سرعت پخش، بار پردازشی را به همان نسبت افزایش می‌دهد و در دستگاه‌هایی با پردازنده ضعیف ممکن است باعث وقفه در پخش شود.</translation>
    </message>
    <message>
        <source>Reset APP</source>
        <translation>بازنشانی برنامه</translation>
    </message>
    <message>
        <source>Understand</source>
        <translation>متوجه شدم</translation>
    </message>
    <message>
        <source>Licence Code</source>
        <translation>کد مجوز</translation>
    </message>
    <message>
        <source>Add Course</source>
        <translation>افزودن دوره</translation>
    </message>
    <message>
        <source>Activate</source>
        <translation>فعال‌سازی</translation>
    </message>
    <message>
        <source>Lcn Wrong.</source>
        <translation>این کد مجوز شناخته نشد. لطفاً آن را بررسی کنید و دوباره امتحان کنید.</translation>
    </message>
    <message>
        <source>Lcn Used.</source>
        <translation>این کد مجوز پیش‌تر استفاده شده است.</translation>
    </message>
    <message>
        <source>Lcn Net %1.</source>
        <translation>دسترسی به سرویس دوره‌ها ممکن نشد (خطای شبکه %1). اتصال اینترنت را بررسی کنید و دوباره تلاش کنید.</translation>
    </message>
    <message>
        <source>Lcn Failed %1.</source>
        <translation>سرویس دوره‌ها نتوانست این کد را فعال کند (%1). لطفاً بعداً دوباره امتحان کنید.</translation>
    </message>
    <message>
        <source>Lcn Store.</source>
        <translation>دوره در کتابخانه ذخیره نشد.</translation>
    </message>
    <message>
        <source>Course Folder %1</source>
        <translation>پوشه‌ی فایل‌های %1</translation>
    </message>
    <message>
        <source>Volume %1%</source>
        <translation>صدا %1%</translation>
    </message>
    <message>
        <source>Speed %1</source>
        <translation>سرعت %1</translation>
    </message>
    <message>
        <source>Db Full %1.</source>
        <translation>دیسکی که داده‌های برنامه روی آن است (%1) پر شده است، بنابراین چیز تازه‌ای ذخیره نمی‌شود. دوره‌هایتان همچنان از آنچه ذخیره شده باز می‌شوند. کمی از فضای آن دیسک را آزاد کنید تا برنامه دوباره ذخیره کند؛ نیازی به بازنشانی نیست.</translation>
    </message>
    <message>
        <source>Db ReadOnly %1.</source>
        <translation>پوشه داده‌های برنامه %1 قابل نوشتن نیست، بنابراین چیز تازه‌ای ذخیره نمی‌شود. دوره‌هایتان همچنان از آنچه ذخیره شده باز می‌شوند. آن پوشه و فایل‌هایش را برای کاربر خود قابل نوشتن کنید، سپس برنامه را دوباره اجرا کنید؛ نیازی به بازنشانی نیست.</translation>
    </message>
    <message>
        <source>Db Report %1.</source>
        <translation>هنگام نگه‌داشتن یک گزارش در پایگاه داده خطای %1 رخ داد.</translation>
    </message>
    <message>
        <source>Reports Waiting %1.</source>
        <translation>%1 گزارش برای سرویس دوره در حافظه منتظر است و تا وقتی برنامه باز است فرستاده می‌شود. اگر برنامه پیش از فرستادن آن‌ها بسته شود، از دست می‌روند.</translation>
    </message>
    <message>
        <source>Reports Aside.</source>
        <translation>گزارش در فایلی کنار پایگاه داده نگه داشته شد و فرستاده خواهد شد.</translation>
    </message>
    <message>
        <source>Reset Loses %1.</source>
        <translation>بازنشانی کتابخانه شما را پاک می‌کند: پس از آن کدهای مجوز خود را دوباره وارد کنید (این رایانه می‌تواند کدهای خودش را دوباره به کار ببرد). %1 گزارشِ هنوز فرستاده‌نشده نگه داشته می‌شود و پس از بازنشانی فرستاده می‌شود؛ فایل‌های رسانه شما می‌مانند.</translation>
    </message>
    <message>
        <source>Reset Drops %1.</source>
        <translation>%1 گزارشِ هنوز فرستاده‌نشده را نمی‌توان بیرون از پایگاه داده نگه داشت و با بازنشانی از دست می‌رود. باز هم بازنشانی شود؟</translation>
    </message>
    <message>
        <source>Try Again</source>
        <translation>دوباره تلاش کن</translation>
    </message>
    <message>
        <source>Close Anyway</source>
        <translation>با این حال بسته شود</translation>
    </message>
    <message>
        <source>Reports Unsent %1.</source>
        <translation>%1 گزارش برای سرویس دوره هنوز فرستاده نشده و ذخیره هم نشد. بستن برنامه در این لحظه آن‌ها را از بین می‌برد. کمی فضا آزاد کنید یا پوشه داده‌ها را قابل نوشتن کنید، سپس دوباره تلاش کنید.</translation>
    </message>
    <message>
        <source>Captions On</source>
        <translation>زیرنویس روشن</translation>
    </message>
    <message>
        <source>Captions Off</source>
        <translation>زیرنویس خاموش</translation>
    </message>
    <message>
        <source>Page Stops Playback.</source>
        <translation>پخش هنگام خواندن متوقف شد. برای ادامه، درس را دوباره باز کنید.</translation>
    </message>
</context>
<context>
    <name>Startup</name>
    <message>
        <source>Language Title %1</source>
        <translation>زبان %1</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>انتخاب</translation>
    </message>
</context>
<context>
    <name>Downloader</name>
    <message>
        <source>DL Retrying %1.</source>
        <translation>فعلاً دسترسی به سرور دانلود ممکن نیست (خطای شبکه %1). اتصال اینترنت را بررسی کنید؛ با برقراری اتصال، درس خودبه‌خود ادامه می‌یابد.</translation>
    </message>
</context>
<context>
    <name>MExam</name>
    <message>
        <source>Start Exam</source>
        <translation>شروع آزمون</translation>
    </message>
    <message>
        <source>End Exam</source>
        <translation>پایان آزمون</translation>
    </message>
    <message>
        <source>Exam No Connection.</source>
        <translation>ارتباط با سرور برقرار نشد. اتصال اینترنت را بررسی کنید و دوباره «شروع آزمون» را بزنید.</translation>
    </message>
    <message>
        <source>Exam Time Over.</source>
        <translation>زمان آزمون پایان یافت.</translation>
    </message>
    <message>
        <source>Exam No Questions.</source>
        <translation>این آزمون سوالی ندارد.</translation>
    </message>
    <message>
        <source>Exam No Options.</source>
        <translation>این سوال گزینه‌ای ندارد.</translation>
    </message>
    <message>
        <source>Exam Passed</source>
        <translation>گذرانده شده</translation>
    </message>
    <message>
        <source>Exam Prerequisite</source>
        <translation>پیش نیاز مطالب بعدی</translation>
    </message>
    <message>
        <source>Exam Mark %1</source>
        <translation>حداقل درصد صحیح: %1</translation>
    </message>
    <message>
        <source>Exam Duration %1</source>
        <translation>مدت آزمون: %1</translation>
    </message>
    <message>
        <source>Exam Wait %1</source>
        <translation>شرکت مجدد: %1</translation>
    </message>
    <message>
        <source>Exam Pass %1 %2.</source>
        <translation>پاسخ صحیح به %1 از %2 سوال، حداقل نمره کسب شد.</translation>
    </message>
    <message>
        <source>Exam Fail %1 %2.</source>
        <translation>پاسخ صحیح به %1 از %2 سوال، حداقل نمره کسب نشد.</translation>
    </message>
    <message>
        <source>Exam Retake In %1.</source>
        <translation>شرکت مجدد در آزمون پس از: %1</translation>
    </message>
    <message>
        <source>Unit Join</source>
        <translation> و </translation>
    </message>
    <message numerus="yes">
        <source>Days %n</source>
        <translation>
            <numerusform>%n روز</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Hours %n</source>
        <translation>
            <numerusform>%n ساعت</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Minutes %n</source>
        <translation>
            <numerusform>%n دقیقه</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Seconds %n</source>
        <translation>
            <numerusform>%n ثانیه</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>WRate</name>
    <message>
        <source>Normal Speed</source>
        <translation>سرعت عادی (Backspace)</translation>
    </message>
</context>
<context>
    <name>Desktop</name>
    <message>
        <source>Inhibit Reason</source>
        <translation>در حال پخش درس</translation>
    </message>
</context>
<context>
    <name>WContent</name>
    <message>
        <source>Locked Licence.</source>
        <translation>قفل: لایسنس شما هنوز این درس را باز نمی‌کند.</translation>
    </message>
    <message>
        <source>Locked Exam %1.</source>
        <translation>قفل: اول در آزمون «%1» قبول شوید.</translation>
    </message>
    <message>
        <source>Watched %1%</source>
        <translation>%1٪ دیده شده</translation>
    </message>
    <message>
        <source>Watched</source>
        <translation>دیده شده</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>خوانده شده</translation>
    </message>
    <message>
        <source>Passed</source>
        <translation>قبول شده</translation>
    </message>
</context>
<context>
    <name>WContent</name>
    <message>
        <source>Video</source>
        <translation>ویدیو</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>صوت</translation>
    </message>
    <message>
        <source>Exam</source>
        <translation>آزمون</translation>
    </message>
    <message>
        <source>Text Page</source>
        <translation>متن</translation>
    </message>
    <message>
        <source>Locked</source>
        <translation>قفل</translation>
    </message>
    <message>
        <source>Now Open</source>
        <translation>در حال نمایش</translation>
    </message>
</context>
<context>
    <name>WSegHead</name>
    <message>
        <source>Expanded</source>
        <translation>باز</translation>
    </message>
    <message>
        <source>Collapsed</source>
        <translation>بسته</translation>
    </message>
</context>
<context>
    <name>WSide</name>
    <message>
        <source>Side Bar</source>
        <translation>نوار کناری</translation>
    </message>
</context>
<context>
    <name>WRate</name>
    <message>
        <source>Speed</source>
        <translation>سرعت</translation>
    </message>
</context>
<context>
    <name>LTime</name>
    <message>
        <source>Elapsed Time</source>
        <translation>زمان سپری‌شده</translation>
    </message>
    <message>
        <source>Remaining Time</source>
        <translation>زمان باقی‌مانده</translation>
    </message>
</context>
<context>
    <name>WKeys</name>
    <message>
        <source>Keyboard Shortcuts</source>
        <translation>میان‌برهای صفحه‌کلید</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>بستن</translation>
    </message>
    <message>
        <source>Playback</source>
        <translation>پخش</translation>
    </message>
    <message>
        <source>Lists and Buttons</source>
        <translation>فهرست‌ها و دکمه‌ها</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>راهنما</translation>
    </message>
    <message>
        <source>Space</source>
        <translation>فاصله</translation>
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
        <translation>کلید پخش رسانه</translation>
    </message>
    <message>
        <source>Play or pause</source>
        <translation>پخش یا توقف</translation>
    </message>
    <message>
        <source>10 seconds back</source>
        <translation>۱۰ ثانیه به عقب</translation>
    </message>
    <message>
        <source>10 seconds forward</source>
        <translation>۱۰ ثانیه به جلو</translation>
    </message>
    <message>
        <source>Louder</source>
        <translation>صدای بلندتر</translation>
    </message>
    <message>
        <source>Quieter</source>
        <translation>صدای آهسته‌تر</translation>
    </message>
    <message>
        <source>Faster</source>
        <translation>سریع‌تر</translation>
    </message>
    <message>
        <source>Slower</source>
        <translation>آهسته‌تر</translation>
    </message>
    <message>
        <source>Full screen on or off</source>
        <translation>تمام‌صفحه یا خروج از آن</translation>
    </message>
    <message>
        <source>Leave full screen</source>
        <translation>خروج از تمام‌صفحه</translation>
    </message>
    <message>
        <source>Play or pause, also from other programs</source>
        <translation>پخش یا توقف، حتی از برنامه‌های دیگر</translation>
    </message>
    <message>
        <source>Next control</source>
        <translation>کنترل بعدی</translation>
    </message>
    <message>
        <source>Previous control</source>
        <translation>کنترل قبلی</translation>
    </message>
    <message>
        <source>Row above or below in a list</source>
        <translation>ردیف بالا یا پایین در فهرست</translation>
    </message>
    <message>
        <source>Open the course, segment or item; press the button</source>
        <translation>باز کردن دوره، فصل یا درس؛ زدن دکمه</translation>
    </message>
    <message>
        <source>The row's menu</source>
        <translation>منوی ردیف</translation>
    </message>
    <message>
        <source>Back: close the course or the pane; close the search</source>
        <translation>بازگشت: بستن دوره یا صفحه؛ بستن جستجو</translation>
    </message>
    <message>
        <source>This list of keys</source>
        <translation>همین فهرست کلیدها</translation>
    </message>
    <message>
        <source>Close this list</source>
        <translation>بستن این فهرست</translation>
    </message>
</context>
<context>
    <name>Captions</name>
    <message>
        <source>Caption Missing.</source>
        <translation>فایل زیرنویس وجود ندارد یا باز نمی‌شود.</translation>
    </message>
    <message>
        <source>Caption Too Large.</source>
        <translation>فایل زیرنویس بزرگ‌تر از آن است که زیرنویس باشد.</translation>
    </message>
    <message>
        <source>Caption Unreadable.</source>
        <translation>فایل زیرنویس متن WebVTT یا SubRip خوانا نیست.</translation>
    </message>
    <message>
        <source>Caption Empty.</source>
        <translation>فایل زیرنویس هیچ زیرنویسی ندارد.</translation>
    </message>
</context>
<context>
    <name>WTranscript</name>
    <message>
        <source>Transcript</source>
        <translation>متن گفتار</translation>
    </message>
</context>
<context>
    <name>WHits</name>
    <message>
        <source>Found In Pages %1</source>
        <translation>در متن و گفتار درس‌ها (%1)</translation>
    </message>
</context>
<context>
    <name>SCourse</name>
    <message>
        <source>Continue %1</source>
        <translation>ادامه: %1</translation>
    </message>
</context>
<context>
    <name>MNext</name>
    <message>
        <source>Up Next</source>
        <translation>درس بعدی</translation>
    </message>
    <message>
        <source>Play Now</source>
        <translation>پخش</translation>
    </message>
    <message>
        <source>Stay</source>
        <translation>بمان</translation>
    </message>
    <message>
        <source>Next In %1</source>
        <translation>شروع تا %1 ثانیه‌ی دیگر</translation>
    </message>
</context>
</TS>
