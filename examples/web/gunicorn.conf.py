# gunicorn settings for the example page: two worker processes on the
# loopback interface (PORT from the environment, 8000 by default).
import os

bind = "127.0.0.1:%s" % os.environ.get("PORT", "8000")
workers = 2
worker_class = "sync"
timeout = 30
# Requests with huge lines or headers are refused before the app sees them.
limit_request_line = 2048
limit_request_fields = 50
accesslog = None
