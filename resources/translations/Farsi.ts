<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fa_IR" sourcelanguage="en">
<context>
    <name>MError</name>
    <message>
        <source>App Aduio %1.</source>
        <translation>خطای %1 در پخش صدا.</translation>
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
        <translation>هنگام اتصال به سرور خطای شبکه %1 رخ داد.</translation>
    </message>
    <message>
        <source>App Play %1.</source>
        <translation>هنگام پخش فایل خطای %1 رخ داد.</translation>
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
        <translation>هنگام باز کردن فایل خطای %1 رخ داد.</translation>
    </message>
    <message>
        <source>File Parse.</source>
        <translation>هنگام پردازش فایل خطایی رخ داد. اگر دوباره تکرار شد، فایل را حذف کنید و از نو دانلود کنید.</translation>
    </message>
    <message>
        <source>File Read %1.</source>
        <translation>هنگام خواندن فایل خطای %1 رخ داد.</translation>
    </message>
    <message>
        <source>File Space %1 &lt; %2.</source>
        <translation>دست‌کم %2 مگابایت از فضای درایو %1 را آزاد کنید.</translation>
    </message>
    <message>
        <source>File Write %1.</source>
        <translation>هنگام نوشتن فایل خطای %1 رخ داد.</translation>
    </message>
    <message>
        <source>Go to Exam</source>
        <translation>رفتن به آزمون</translation>
    </message>
    <message>
        <source>Lcn Offline %1.</source>
        <translation>هنگام به‌روزرسانی خطای شبکه %1 رخ داد. می‌توانید به‌صورت آفلاین ادامه دهید، اما ممکن است اطلاعات به‌روز نباشد.</translation>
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
        <translation>خطای ناشناخته %1-%2 رخ داد.</translation>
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
</context>
<context>
    <name>WGain</name>
    <message>
        <source>Mute/Unmute</source>
        <translation>بی‌صدا/باصدا</translation>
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
        <translation>هنگام باز کردن فایل خطای %1 رخ داد.</translation>
    </message>
    <message>
        <source>File Space.</source>
        <translation>فضای کافی برای ذخیره فایل روی دیسک وجود ندارد.</translation>
    </message>
    <message>
        <source>File Write %1.</source>
        <translation>هنگام نوشتن فایل خطای %1 رخ داد.</translation>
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
</context>
<context>
    <name>Win</name>
    <message>
        <source>DB %1 Error.</source>
        <translation>هنگام دسترسی به پایگاه داده خطای %1 رخ داد. لطفاً پس از بازنشانی برنامه، مجوزها را دوباره ثبت کنید.</translation>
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
        <translation>خطای شبکه %1: دسترسی به سرویس دوره‌ها ممکن نشد. لطفاً اتصال خود را بررسی کنید و دوباره امتحان کنید.</translation>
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
        <source>DL Retrying %1 %2.</source>
        <translation>هنوز به سرور دانلود دسترسی نیست (خطای %1 از %2). در حال تلاش دوباره…</translation>
    </message>
</context>
</TS>
